#include "BridgeLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace BridgeLevels
{
float dbToGain (float db)
{
    return db > (float) floorDb ? std::pow (10.0f, db * 0.05f) : 0.0f;
}

float peak (const float* samples, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    return juce::jmax (-range.getStart(), range.getEnd());
}

double gainToDb (float level)
{
    if (level <= 0.0f)
        return floorDb;

    const auto db = 20.0 * std::log10 ((double) level);
    return db > floorDb ? db : floorDb;
}
} // namespace BridgeLevels
