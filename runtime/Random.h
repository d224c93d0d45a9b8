// The pseudo-random generator of the program.
#pragma once

#include <cstdint>

// Seeds the generator from the seed source (by default a clock reading).
void Randomize();
// Uniform over 0 to Range - 1, without modulo bias; 0 when Range is not positive.
int32_t Random(int32_t Range);

using SeedSource = uint64_t (*)();
// Replaces where Randomize takes its seed from (tests fix it); returns the previous source.
SeedSource SetSeedSource(SeedSource Source);
