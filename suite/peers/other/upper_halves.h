// Elsewhere no vector state outlives a call and slows the code after it: nothing to clear.
#pragma once

namespace peers {

inline void ClearUpperHalves() {}

}  // namespace peers
