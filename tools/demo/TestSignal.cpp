/*
 * Renders the whole test signal in one vector, zeroed at the start so that the silences need no
 * writing of their own.
 */
#include "TestSignal.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
}

std::vector<float> TestSignal::render()
{
    std::vector<float> signal ((size_t) totalSamples, 0.0f);
    const auto step = 2.0 * pi * toneHz / sampleRate;

    for (int i = 0; i < toneSamples; ++i)
        signal[(size_t) i] = toneAmplitude * (float) std::sin (step * i);

    // The clicks are single samples, the first at 176400 + 44100 = 220500.
    for (int click = 0; click < clickCount; ++click)
        signal[(size_t) clickAt (click)] = clickAmplitude;

    return signal;
}
