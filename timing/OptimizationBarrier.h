// Optimisation barriers for honest timing. Every timed computation is a pure function of the
// same bytes, so without them a compiler may compute it once, merge the calls or drop them.
#pragma once

// After this the compiler no longer knows Value (nor what memory holds), so a computation over
// it cannot be moved out of the loop or merged with the previous turn's.
template <class T>
inline void HideValue(T& Value) {
  asm volatile("" : "+r"(Value) : : "memory");
}

// The compiler must assume Value is read here, so its computation cannot be dropped.
template <class T>
inline void UseValue(const T& Value) {
  asm volatile("" : : "r"(Value) : "memory");
}
