// A partial sum that the compiler must form as written. GCC's reassociation regroups a chain of
// xors or adds by its own ranks, not by when each term is ready, and may put the latest term
// first, with every other add behind it on the critical path. After KeepSum the sum is one opaque
// value that the rest of the expression can only take whole; it costs no instruction.
#pragma once

template <class T>
inline void KeepSum(T& Sum) {
  asm("" : "+r"(Sum));
}
