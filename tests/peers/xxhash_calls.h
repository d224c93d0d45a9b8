// The calls that reached xxHash's library through its XXH3 entry points, counted by stand-ins that
// this test program defines in their place (the program's own symbols come first) and that
// forward each call to the library's.
#pragma once

namespace xxhash_calls {
extern int plain;       // XXH3_64bits
extern int dispatched;  // XXH3_64bits_dispatch, the x86 dispatcher's
}  // namespace xxhash_calls
