#pragma once

#include "ToneAndClicks.h"

// What each studio's host plays into its talkback, on a timeline both hosts share: its own
// tone for long enough to prime and then hold for 30 s, a short silence, then clicks one second
// apart. The clicks leave both studios at the same sample, so where each arrives at the other
// studio's output gives that direction's latency.
namespace StudioSignal
{
constexpr int primingSamples = 3 * 44100; // the chain's latency and the devices' priming, with room
constexpr int judgedSamples = 30 * 44100;

constexpr ToneAndClicks signal { 44100.0, 512, 0.25f, 0.5f, primingSamples + judgedSamples, 44100, 44100, 3 };
} // namespace StudioSignal
