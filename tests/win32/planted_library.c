/* A DLL planted where Windows' search order would find one of its name (the current directory, a
   folder on PATH): every entry point of the DLL it stands in for, each returning a value of its
   own, and a mark on standard error as soon as it is loaded, before any of its code is called.
   PLANTED_FILE is the name it stands in for. */
#include <windows.h>

#include <stdint.h>

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID Reserved) {
  (void)Instance;
  (void)Reserved;
  if (Reason == DLL_PROCESS_ATTACH) {
    static const char Mark[] = "planted " PLANTED_FILE " loaded\r\n";
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), Mark, sizeof Mark - 1, &written, NULL);
  }
  return TRUE;
}

/* 32-bit FNV-1a of the DLL's name, "!" and the entry point's, the test's own expectation. */
static uint64_t Value(const char* Text) {
  uint32_t h = 2166136261u;
  for (; *Text; ++Text) h = (h ^ (uint8_t)*Text) * 16777619u;
  return h;
}

uint64_t planted_crc32(void) { return Value(PLANTED_FILE "!crc32"); }
uint64_t planted_CityHash32(void) { return Value(PLANTED_FILE "!CityHash32"); }
uint64_t planted_CityHash64(void) { return Value(PLANTED_FILE "!CityHash64"); }
