#pragma once

#include <cstdint>

// Counts of one clock scaled to another that runs some parts per million off it, exactly: the
// products outgrow 64 bits long before the counts do.
namespace PpmScaling
{
__extension__ typedef __int128 Wide;

constexpr Wide million = 1'000'000;

constexpr Wide floorDivide (Wide numerator, Wide denominator) noexcept
{
    const auto quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// The count the other clock has reached at this one's count (rounded down), and the first count
// of this one by which the other reaches the given count (rounded up).
constexpr int64_t otherAt (int64_t count, int ppm) noexcept
{
    return int64_t (floorDivide (Wide (count) * (million + ppm), million));
}

constexpr int64_t firstReaching (int64_t otherCount, int ppm) noexcept
{
    return int64_t (-floorDivide (-Wide (otherCount) * million, million + ppm));
}
} // namespace PpmScaling
