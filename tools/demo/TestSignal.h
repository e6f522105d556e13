#pragma once

#include <vector>

// What the demo feeds a bridge at the host's rate, block by block: a steady 1 kHz tone, then
// silence, then clicks one second apart whose return times give the round-trip latency.
namespace TestSignal
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

constexpr double toneHz = 1000.0;
constexpr float toneAmplitude = 0.25f; // -12 dBFS
constexpr float clickAmplitude = 0.5f;

constexpr int toneSamples = 4 * 44100;
constexpr int toneCheckSamples = 2 * 44100; // the tone's last two seconds, once the bridge is primed
constexpr int settleSamples = 44100;
constexpr int clickSpacing = 44100; // longer than any round trip the bridge may take
constexpr int clickCount = 3;

constexpr int toneCheckStart = toneSamples - toneCheckSamples;
constexpr int clickAt (int index)
{
    return toneSamples + settleSamples + index * clickSpacing;
}
constexpr int totalSamples = clickAt (clickCount);

std::vector<float> render();
} // namespace TestSignal
