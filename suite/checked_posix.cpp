// A closed pipe on POSIX: SIGPIPE ignored, so that the write fails and says why.
#include <csignal>

#include "suite/checked.h"

namespace suite {

void ClosedPipesFailWrites() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace suite
