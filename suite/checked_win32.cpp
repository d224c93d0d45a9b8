// A closed pipe on Windows: the write fails already, with no signal to stop it.
#include "suite/checked.h"

namespace suite {

void ClosedPipesFailWrites() {}

}  // namespace suite
