// Text formatting for the report.
#pragma once

#include <cstdint>
#include <string>

// printf-style: a field with a width is padded with spaces on the left ('-' pads on the right),
// and a longer text is never shortened. Raises Exception ("Format failed"), or EOutOfMemory,
// when the text cannot be made.
std::string Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));

// Plain decimal digits, a leading minus sign for negatives.
std::string IntToStr(int64_t Value);

// Upper-case hexadecimal, zero-filled on the left to at least Digits digits.
std::string IntToHex(uint32_t Value, int Digits);
