// The core's clock, measured in the process that uses it: a chain of dependent adds, one cycle
// each on every x86-64 and ARMv8 core, timed by steady_clock. The timestamp counter is no
// help: it runs at the processor's nominal rate, while the core's clock follows the load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace coreclock {

// The core's clock now, in Hz: the fastest of three chains of about 10 microseconds each (a
// chain that an interrupt or another program cut into only looks slower). Empty where there is
// no measurement: no chain for this processor, or an emulator, whose speed says nothing of a
// core's.
std::optional<double> MeasureHz();

// How the clock is measured, in words; or why it is not.
std::string Method();

// The platform's part.
namespace platform {
// The adds in one turn of AddChain's loop, each depending on the one before.
extern const uint64_t AddsPerTurn;
// What the chain is made of, in words.
extern const char* const Chain;
// Whether the chain runs here at one add per cycle; when not, sets Why to the reason.
bool Available(std::string* Why);
// Turns turns of the chain; Turns is at least 1.
void AddChain(uint64_t Turns);
}  // namespace platform

}  // namespace coreclock
