#include "InjectableClock.h"

#include <chrono>

namespace
{
template <typename Unit>
int64_t monotonic() noexcept
{
    using namespace std::chrono;
    return duration_cast<Unit> (steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Constant-initialised: readable while other sources' statics are set up.
InjectableClock streamClock { &monotonic<std::chrono::nanoseconds> };
InjectableClock stallClock { &monotonic<std::chrono::milliseconds> };
