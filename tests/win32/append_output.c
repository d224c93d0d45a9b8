/* Runs a program with its standard output appended to a file that Windows itself opened, as
 * cmd's ">>" does (a handle the Wine server knows by name, unlike one made from a Linux
 * descriptor), and exits with the program's exit code:
 *   append_output FILE PROGRAM
 * 2: wrong arguments; 3: the file or the program could not be opened. */
#include <windows.h>

static HANDLE Inheritable(HANDLE handle) {
  HANDLE copy = INVALID_HANDLE_VALUE;
  DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
  return copy;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  const HANDLE file = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 3;
  LARGE_INTEGER zero = {0};
  if (!SetFilePointerEx(file, zero, NULL, FILE_END)) return 3;
  STARTUPINFOA start = {0};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = Inheritable(GetStdHandle(STD_INPUT_HANDLE));
  start.hStdOutput = file;
  start.hStdError = Inheritable(GetStdHandle(STD_ERROR_HANDLE));
  PROCESS_INFORMATION child;
  if (!CreateProcessA(argv[2], NULL, NULL, NULL, TRUE, 0, NULL, NULL, &start, &child)) return 3;
  CloseHandle(file);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 3;
  GetExitCodeProcess(child.hProcess, &code);
  return (int)code;
}
