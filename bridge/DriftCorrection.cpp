#include "DriftCorrection.h"

#include <algorithm>
#include <cmath>

std::atomic<bool> DriftCorrection::enabled { true };

namespace
{
// After priming, the smoothed fill settles this long before it is taken as the target.
constexpr double settlingSeconds = 2.0;

// For the reference cushion: each of the two smoothing stages takes out the fill's ripple
// from the blocks of either side and keeps the drift of a clock; the fill may wander a
// sixteenth of the cushion (about a host block of ripple) before the loop acts; the loop locks
// within a minute or two and moves the ratio far too slowly for a change of pitch to be heard.
constexpr double referenceSmoothingSeconds = 0.5;
constexpr double deadBandPerCushion = 1.0 / 16.0;
constexpr double referenceNaturalHz = 0.02;
constexpr double damping = 1.0;

// A smaller cushion has smaller blocks around it, so less ripple to smooth and less room to
// let a drift run: the smoothing shortens and the loop quickens with the square root of the
// cushion, by one and a half times at most: a quicker loop follows a server's lost periods
// into swings of the ratio.
constexpr double largestQuickening = 1.5;

// A lowered target glides at most this fast, in input samples a second for every thousand
// samples of input a second: 100 ppm of extra correction at most.
constexpr double glidePerInputRate = 1.0e-4;

constexpr double twoPi = 6.283185307179586;

double outsideDeadBand (double error, double deadBand) noexcept
{
    return error > deadBand ? error - deadBand : (error < -deadBand ? error + deadBand : 0.0);
}
} // namespace

void DriftCorrection::followCushion (double cushionSamples) noexcept
{
    const auto quickening = std::min (std::sqrt (referenceCushion / std::max (cushionSamples, 1.0)), largestQuickening);
    deadBand = cushionSamples * deadBandPerCushion;
    naturalHz = referenceNaturalHz * quickening;
    smoothingSeconds = referenceSmoothingSeconds / quickening;
}

void DriftCorrection::moveTarget (double samples) noexcept
{
    if (! targetSet)
        return; // the target is still being found, where the fill settles

    // Upwards, the fill stands higher already (the stream took nothing while it ran short), by
    // about what is asked: the target is found again where the fill settles, as after priming,
    // so that no count that missed the fill's change by a block turns into a change of pitch.
    if (samples > 0.0)
        findTargetAgain();
    else
        targetStillToLower -= samples;
}

void DriftCorrection::findTargetAgain() noexcept
{
    targetSet = false;
    targetStillToLower = 0.0;
    secondsSinceRestart = 0.0;
}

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
    targetStillToLower = 0.0;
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

    if (targetStillToLower > 0.0)
    {
        const auto glide = std::min (targetStillToLower, glidePerInputRate * inputRate * seconds);
        target -= glide;
        targetStillToLower -= glide;
    }

    const auto omega = twoPi * naturalHz;
    const auto error = outsideDeadBand (slowerFill - target, deadBand);

    integral = std::clamp (integral + omega * omega / inputRate * error * seconds, -largestCorrection, largestCorrection);
    currentCorrection = std::clamp (integral + 2.0 * damping * omega / inputRate * error, -largestCorrection, largestCorrection);

    return currentCorrection == 0.0 ? nominalRatio : nominalRatio * (1.0 + currentCorrection);
}
