#pragma once

#include <vector>

// Measurements of what came back from a bridge, against the test signal that went in.
namespace SignalAnalysis
{
// 20·log10 of the linear peak, floored at -100 dB.
double peakDb (const float* samples, int count);

// Share of the signal's energy at one frequency (Goertzel): about 1 for a clean tone, lower
// when audio drops out, repeats or is distorted.
double toneShare (const float* samples, int count, double frequency, double sampleRate);

// The amplitude of one frequency's sine within a mix, in dBFS (Goertzel), floored at -100 dB.
// Exact for a tone that fills whole cycles of the window; others leak into it a little.
double toneLevelDb (const float* samples, int count, double frequency, double sampleRate);

// Blocks of the tone window whose peak is more than 6 dB under the expected level.
int quietBlocks (const float* samples, int count, int blockSize, double expectedDb);

struct Latency
{
    bool found = false;
    int shortestSamples = 0;
    int longestSamples = 0;
    int clicksFound = 0;
};

// Each click's return: the loudest sample within its window, when loud enough to be the click.
Latency clickLatency (const float* samples, const std::vector<int>& clickPositions, int window, float clickAmplitude);
} // namespace SignalAnalysis
