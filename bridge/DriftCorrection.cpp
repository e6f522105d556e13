#include "DriftCorrection.h"

#include <algorithm>
#include <cmath>

std::atomic<bool> DriftCorrection::enabled { true };

namespace
{
// Each of the two smoothing stages: the fill's ripple from the blocks of either side is gone,
// the drift of a clock stays.
constexpr double smoothingSeconds = 0.5;

// After priming, the smoothed fill settles this long before it is taken as the target.
constexpr double settlingSeconds = 2.0;

// The fill may wander this far from the target, in input samples, before the loop acts: about
// a host block of ripple as the blocks of the two sides slide past each other.
constexpr double deadBand = 384.0;

// The loop's natural frequency and damping: locks within a minute or two, and moves the
// ratio far too slowly for a change of pitch to be heard.
constexpr double naturalHz = 0.02;
constexpr double damping = 1.0;

constexpr double twoPi = 6.283185307179586;

double outsideDeadBand (double error) noexcept
{
    return error > deadBand ? error - deadBand : (error < -deadBand ? error + deadBand : 0.0);
}
} // namespace

void DriftCorrection::reset() noexcept
{
    restart();
    integral = 0.0;
    currentCorrection = 0.0;
}

void DriftCorrection::restart() noexcept
{
    started = false;
    targetSet = false;
    secondsSinceRestart = 0.0;
    currentCorrection = integral;
}

double DriftCorrection::ratioFor (double nominalRatio, double fill, int numOutputs, double outputRate) noexcept
{
    if (! enabled.load (std::memory_order_relaxed) || numOutputs <= 0 || outputRate <= 0.0)
        return nominalRatio;

    const auto seconds = numOutputs / outputRate;
    const auto level = fill;

    if (! started)
    {
        smoothedFill = slowerFill = level;
        started = true;
    }

    const auto step = seconds / (smoothingSeconds + seconds);
    smoothedFill += step * (level - smoothedFill);
    slowerFill += step * (smoothedFill - slowerFill);

    if (! targetSet)
    {
        secondsSinceRestart += seconds;
        targetSet = secondsSinceRestart >= settlingSeconds;
        target = slowerFill;
    }

    // Fill in input samples against the inputs the ratio takes a second: the loop's gains.
    const auto inputRate = outputRate * nominalRatio;
    const auto omega = twoPi * naturalHz;
    const auto error = outsideDeadBand (slowerFill - target);

    integral = std::clamp (integral + omega * omega / inputRate * error * seconds, -largestCorrection, largestCorrection);
    currentCorrection = std::clamp (integral + 2.0 * damping * omega / inputRate * error, -largestCorrection, largestCorrection);

    return currentCorrection == 0.0 ? nominalRatio : nominalRatio * (1.0 + currentCorrection);
}
