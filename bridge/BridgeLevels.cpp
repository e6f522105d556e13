/*
 * Converts between decibels and linear gain with one shared floor, and measures block peaks.
 */
#include "BridgeLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace BridgeLevels
{
float dbToGain (float db)
{
    return juce::Decibels::decibelsToGain (db, (float) floorDb);
}

float peak (const float* samples, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    // The lowest sample counts by its size: a range from -0.8 to 0.5 gives 0.8.
    return juce::jmax (-range.getStart(), range.getEnd());
}

double gainToDb (float level)
{
    return juce::Decibels::gainToDecibels ((double) level, floorDb);
}
} // namespace BridgeLevels
