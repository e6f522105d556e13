/*
 * Measures a buffer's peak, the part one frequency has in it, its quiet blocks and the delay of
 * its clicks. powerAt() feeds both tone measures, which scale its result differently: toneShare()
 * against the energy of the whole signal, toneLevelDb() to an amplitude. quietBlocks() builds on
 * peakDb(). Nothing is kept between calls.
 */
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
}

double SignalAnalysis::peakDb (const float* samples, int count)
{
    float peak = 0.0f;

    for (int i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    // Silence and an empty buffer take the floor directly, since the logarithm of zero is minus
    // infinity.
    return peak > 0.0f ? std::max (-100.0, 20.0 * std::log10 (peak)) : -100.0;
}

namespace
{
// Goertzel: the power at one frequency, (A·N/2)² for a sine of amplitude A over N samples.
double powerAt (const float* samples, int count, double frequency, double sampleRate)
{
    const auto coefficient = 2.0 * std::cos (2.0 * pi * frequency / sampleRate);
    double previous = 0.0, beforePrevious = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const auto current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }

    // The last two values of the recurrence are enough for the squared magnitude, so no complex
    // sums are kept.
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}
} // namespace

double SignalAnalysis::toneShare (const float* samples, int count, double frequency, double sampleRate)
{
    double energy = 0.0;
    for (int i = 0; i < count; ++i)
        energy += (double) samples[i] * samples[i];

    if (energy <= 0.0 || count == 0)
        return 0.0;

    // A sine of amplitude A over N samples has energy A²·N/2.
    return 2.0 * powerAt (samples, count, frequency, sampleRate) / (count * energy);
}

double SignalAnalysis::toneLevelDb (const float* samples, int count, double frequency, double sampleRate)
{
    if (count == 0)
        return -100.0;

    // Undoes (A·N/2)²: the root times 2/N is A. Rounding can leave the power just below zero,
    // which the root would turn into NaN.
    const auto amplitude = 2.0 * std::sqrt (std::max (0.0, powerAt (samples, count, frequency, sampleRate))) / count;
    return std::max (-100.0, 20.0 * std::log10 (std::max (amplitude, 1.0e-6)));
}

int SignalAnalysis::quietBlocks (const float* samples, int count, int blockSize, double expectedDb)
{
    int quiet = 0;

    // Only whole blocks count: 1000 samples in blocks of 256 give three, and the last 232 are not
    // looked at. blockSize must be above zero for the loop to advance.
    for (int start = 0; start + blockSize <= count; start += blockSize)
        if (peakDb (samples + start, blockSize) < expectedDb - 6.0)
            ++quiet;

    return quiet;
}

SignalAnalysis::Latency SignalAnalysis::clickLatency (const float* samples, const std::vector<int>& clickPositions, int window,
                                                      float clickAmplitude)
{
    Latency latency;

    for (const auto position : clickPositions)
    {
        // The caller must provide window samples from each position on, as nothing here knows the
        // buffer's length.
        const auto* begin = samples + position;
        const auto* loudest =
            std::max_element (begin, begin + window, [] (float a, float b) { return std::abs (a) < std::abs (b); });

        // The resampler spreads a click over a few samples; a quarter of it is plainly the click.
        if (std::abs (*loudest) < clickAmplitude / 4.0f)
            continue;

        const auto delay = (int) (loudest - begin);
        // The first click found sets both ends, so the initial zeros never pass for a delay.
        latency.shortestSamples = latency.clicksFound == 0 ? delay : std::min (latency.shortestSamples, delay);
        latency.longestSamples = latency.clicksFound == 0 ? delay : std::max (latency.longestSamples, delay);
        ++latency.clicksFound;
    }

    // One missing click makes this false, though the delays of the others stay. An empty list of
    // positions counts as found.
    latency.found = latency.clicksFound == (int) clickPositions.size();
    return latency;
}
