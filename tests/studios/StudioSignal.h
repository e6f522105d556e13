#pragma once

#include "ToneAndClicks.h"

#include <cmath>

// What each studio's host plays into its talkback, on a timeline both hosts share: its own
// tone for long enough to prime and then hold for the seconds a test judges, a short silence,
// then clicks one second apart. The clicks leave every studio at the same sample, so where each
// arrives at another studio's output gives that direction's latency.
namespace StudioSignal
{
constexpr int primingSamples = 3 * 44100; // the chain's latency and the devices' priming, with room

constexpr ToneAndClicks withJudgedSeconds (int judgedSeconds)
{
    return { 44100.0, 512, 0.25f, 0.5f, primingSamples + judgedSeconds * 44100, 44100, 44100, 3 };
}

// The two-studio test's: long enough for its holes and jumps to be counted.
constexpr int judgedSeconds = 30;
constexpr int judgedSamples = judgedSeconds * 44100;
constexpr ToneAndClicks signal = withJudgedSeconds (judgedSeconds);

// The tone's level as it went in, dBFS: where it comes out it should be the same.
inline const double toneLevelDb = 20.0 * std::log10 (signal.toneAmplitude);
} // namespace StudioSignal
