#pragma once

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Samples crossing a device boundary come from another program (any program of the user's
// group can write a device) or from the host: a NaN or a huge value passed on silences or
// deafens everything after it. They are made finite and bounded on the way.
namespace SampleGuard
{
// Far above anything a companion or a host sends (+24 dBFS).
constexpr float bound = 16.0f;

// In place: a sample that is not finite becomes 0, a larger magnitude the bound. Free of
// branches, four samples at a time where the processor allows.
inline void makeFiniteAndBounded (float* samples, int numSamples) noexcept
{
    auto i = 0;

#if defined(__SSE2__)
    const auto low = _mm_set1_ps (-bound), high = _mm_set1_ps (bound), zero = _mm_setzero_ps();

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto x = _mm_loadu_ps (samples + i);
        // x − x is 0 for every finite x and NaN otherwise.
        const auto finite = _mm_cmpeq_ps (_mm_sub_ps (x, x), zero);
        const auto clamped = _mm_min_ps (_mm_max_ps (x, low), high);
        _mm_storeu_ps (samples + i, _mm_and_ps (clamped, finite));
    }
#endif

    for (; i < numSamples; ++i)
    {
        const auto x = samples[i];
        samples[i] = x - x == 0.0f ? std::clamp (x, -bound, bound) : 0.0f;
    }
}
} // namespace SampleGuard
