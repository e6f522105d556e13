#pragma once

#include <cstdint>

// How many input samples a resampler may take to make a given number of outputs.
namespace ScratchSizes
{
// The Lagrange resampler's position starts below 1 + ratio, so n outputs take at most
// ⌊n × ratio⌋ + 1 inputs; one more absorbs the rounding of the accumulated position.
inline int64_t inputSamplesNeeded (int numOutputs, double speedRatio) noexcept
{
    return (int64_t) ((double) numOutputs * speedRatio) + 2;
}
} // namespace ScratchSizes
