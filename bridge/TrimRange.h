#pragma once

// The trims' range in dB, as the host sets it and the knobs' printed scale labels it.
namespace TrimRange
{
inline constexpr double minimumDb = -30.0;
inline constexpr double maximumDb = 0.0;
inline constexpr double stepDb = 0.1;
} // namespace TrimRange
