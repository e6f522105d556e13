#pragma once

#include <vector>

// What a host feeds a bridge, block by block: a steady tone, a short silence, then clicks far
// enough apart that where each comes back gives the latency. Hosts in several processes that
// share a start play the clicks at the same sample.
struct ToneAndClicks
{
    double sampleRate;
    int blockSize;
    float toneAmplitude;
    float clickAmplitude;
    int toneSamples;
    int settleSamples;
    int clickSpacing; // longer than any round trip the bridge may take
    int clickCount;

    constexpr int clickAt (int index) const { return toneSamples + settleSamples + index * clickSpacing; }
    constexpr int totalSamples() const { return clickAt (clickCount); }

    std::vector<int> clickPositions() const;
    std::vector<float> render (double toneHz) const;
};
