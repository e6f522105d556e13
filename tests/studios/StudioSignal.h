#pragma once

#include <cmath>
#include <vector>

// What each studio's host plays into its talkback, on a timeline both hosts share: its own
// tone for long enough to prime and then hold for 30 s, a short silence, then clicks one second
// apart. The clicks leave both studios at the same sample, so where each arrives at the other
// studio's output gives that direction's latency.
namespace StudioSignal
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr float toneAmplitude = 0.25f; // -12 dBFS
constexpr float clickAmplitude = 0.5f;

constexpr int primingSamples = 3 * 44100; // the chain's latency and the devices' priming, with room
constexpr int judgedSamples = 30 * 44100;
constexpr int toneSamples = primingSamples + judgedSamples;
constexpr int clickSpacing = 44100; // longer than any round trip through both studios
constexpr int clickCount = 3;

constexpr int clickAt (int index)
{
    return toneSamples + clickSpacing + index * clickSpacing;
}
constexpr int totalSamples = clickAt (clickCount);

inline std::vector<float> render (double toneHz)
{
    std::vector<float> signal ((size_t) totalSamples, 0.0f);
    const auto step = 2.0 * M_PI * toneHz / sampleRate;

    for (int i = 0; i < toneSamples; ++i)
        signal[(size_t) i] = toneAmplitude * (float) std::sin (step * i);

    for (int click = 0; click < clickCount; ++click)
        signal[(size_t) clickAt (click)] = clickAmplitude;

    return signal;
}
} // namespace StudioSignal
