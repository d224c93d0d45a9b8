#include "bench/hashbench.h"
#include "runtime/Program.h"

// Arguments are ignored.
int main() { return RunProgram(MainBlock); }
