#include "ToneWatch.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// A steady tone through the resamplers stays well inside these; a block lost, repeated or
// silenced anywhere on the way does not.
constexpr double phaseToleranceDeg = 3.0;
constexpr double amplitudeTolerance = 0.1; // relative
constexpr double holeBelow = 0.5;          // relative amplitude of a window with audio missing
constexpr int windowsToCloseGlitch = 10;   // 100 ms of steady tone ends a glitch

// How fast the watch follows a change of the phase's pace: a drift correction glides over
// seconds, a lost sample jumps in one window.
constexpr double paceFollowing = 0.05;

// A sine is this close to zero for one sample at most at each crossing; a stage that had
// nothing to give gives exact zeros.
constexpr float silentBelow = 1.0e-4f;
constexpr int silentRun = 16;

double wrapDegrees (double degrees)
{
    while (degrees > 180.0)
        degrees -= 360.0;
    while (degrees <= -180.0)
        degrees += 360.0;
    return degrees;
}
} // namespace

ToneWatch::ToneWatch (double toneFrequency, double rate, Report toReport)
    : frequency (toneFrequency)
    , sampleRate (rate)
    , windowSamples ((int) std::lround (10.0 * rate / toneFrequency))
    , report (std::move (toReport))
{}

void ToneWatch::add (const float* samples, int count, int64_t firstSampleNs)
{
    const auto nsPerSample = 1.0e9 / sampleRate;
    const auto step = 2.0 * pi * frequency / sampleRate;

    for (int i = 0; i < count; ++i)
    {
        if (filled == 0)
            windowStartNs = firstSampleNs + (int64_t) std::llround (i * nsPerSample);

        zeroRun = std::abs (samples[i]) < silentBelow ? zeroRun + 1 : 0;
        windowHadSilence = windowHadSilence || zeroRun >= silentRun;

        // The reference restarts every window: a window holds whole periods.
        const auto phase = step * (double) (sampleIndex % windowSamples);
        sumSin += samples[i] * std::sin (phase);
        sumCos += samples[i] * std::cos (phase);
        ++sampleIndex;

        if (++filled == windowSamples)
        {
            judgeWindow (windowStartNs);
            windowHadSilence = false;
            filled = 0;
            sumSin = sumCos = 0.0;
        }
    }
}

void ToneWatch::judgeWindow (int64_t startNs)
{
    const auto amplitude = 2.0 * std::hypot (sumSin, sumCos) / windowSamples;
    const auto phase = std::atan2 (sumCos, sumSin) * 180.0 / pi;
    const auto windowNs = (int64_t) std::llround (windowSamples * 1.0e9 / sampleRate);

    const auto step = wrapDegrees (phase - lastPhase);
    const auto shift = wrapDegrees (step - phaseStep); // against the phase the pace predicted

    if (! armed)
    {
        // Steady: audible, at the level of the window before and at the pace of the phase before.
        const auto steady = amplitude > 0.01 && std::abs (amplitude - lastAmplitude) < amplitudeTolerance * amplitude
                            && std::abs (shift) < phaseToleranceDeg;
        steadyWindows = steady ? steadyWindows + 1 : 0;
        lastAmplitude = amplitude;
        lastPhase = phase;
        phaseStep = step;

        if (steadyWindows * windowSamples >= armingSeconds * sampleRate)
        {
            armed = true;
            armedNs = startNs + windowNs;
            referenceAmplitude = amplitude;
        }

        return;
    }

    const auto relative = amplitude / referenceAmplitude;
    const auto good =
        std::abs (relative - 1.0) < amplitudeTolerance && std::abs (shift) < phaseToleranceDeg && ! windowHadSilence;

    // A tone that settles at a new phase or level goes on from there.
    if (good || std::abs (relative - 1.0) < amplitudeTolerance)
        lastPhase = phase;

    if (good)
        phaseStep += paceFollowing * (step - phaseStep);

    if (! good)
    {
        if (! inGlitch)
        {
            inGlitch = true;
            sawHole = false;
            open = { Kind::phaseJump, startNs, 0.0, 0.0 };
        }

        sawHole = sawHole || relative < holeBelow || windowHadSilence;
        open.durationMs = (double) (startNs + windowNs - open.startNs) / 1.0e6;
        goodSinceGlitch = 0;

        open.phaseShiftDeg = wrapDegrees (open.phaseShiftDeg + shift);
        return;
    }

    if (inGlitch && ++goodSinceGlitch >= windowsToCloseGlitch)
        closeGlitch();
}

void ToneWatch::closeGlitch()
{
    inGlitch = false;
    open.kind = sawHole ? Kind::hole : Kind::phaseJump;
    ++glitches;
    report (open);
}

void ToneWatch::finish()
{
    if (inGlitch)
        closeGlitch();
}
