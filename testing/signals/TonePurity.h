#pragma once

#include <cstdint>
#include <vector>

// The sine the drift measurement plays instead of the coded ramp, and how pure it arrives.
namespace TonePurity
{
float at (double cyclesPerSample, int64_t index) noexcept;

// THD+N in dB: what is left of the samples once the best-fitting sine near cyclesPerSample
// (within a few thousand ppm, as a drifting clock moves it) is taken out, against that sine.
double thdPlusNoiseDb (const std::vector<float>& samples, double cyclesPerSample);
} // namespace TonePurity
