#pragma once

// The trims' range in dB, as the host sets it and the knobs' printed scale labels it.
namespace TrimRange
{
inline constexpr float minimumDb = -30.0f;
inline constexpr float maximumDb = 0.0f;
inline constexpr float stepDb = 0.1f;
} // namespace TrimRange
