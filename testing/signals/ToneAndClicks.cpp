/*
 * Renders the test signal into one buffer: the sine from the first sample, then clicks at the
 * places clickAt() gives, with zeros in between.
 */
#include "ToneAndClicks.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
}

std::vector<int> ToneAndClicks::clickPositions() const
{
    std::vector<int> positions;

    for (int click = 0; click < clickCount; ++click)
        positions.push_back (clickAt (click));

    return positions;
}

std::vector<float> ToneAndClicks::render (double toneHz) const
{
    std::vector<float> signal ((size_t) totalSamples(), 0.0f);
    const auto step = 2.0 * pi * toneHz / sampleRate;

    for (int i = 0; i < toneSamples; ++i)
        signal[(size_t) i] = toneAmplitude * (float) std::sin (step * i);

    // Each click is a single sample. The buffer ends where one more click would stand, so the last
    // has clickSpacing samples from its position to the end.
    for (const auto position : clickPositions())
        signal[(size_t) position] = clickAmplitude;

    return signal;
}
