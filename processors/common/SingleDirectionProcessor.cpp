/*
 * Hands the shared engine one trim with two followers and two level values, and meters a block's
 * carried channels for the direction classes.
 */
#include "SingleDirectionProcessor.h"

#include "BridgeLevels.h"
#include "LevelMeasurement.h"
#include "ParameterLayouts.h"

// The second trim slot stays empty. The base is built before these members, so it gets only their
// addresses here.
SingleDirectionProcessor::SingleDirectionProcessor (const PluginSettings& settings, WorkingInstanceRule& workingInstances)
    : BridgeEngine (settings, workingInstances, ParameterLayouts::createTrimAndToggleLayout (settings.toggle),
                    { { Trim { ParameterIds::trim, &trimSmoothed }, Trim {} },
                      { &firstLevelFollower, &secondLevelFollower },
                      { &firstLevelDb, &secondLevelDb } })
    , firstLevelDb (BridgeLevels::startDb)
    , secondLevelDb (BridgeLevels::startDb)
    , carriedChannels (settings.channels)
{}

void SingleDirectionProcessor::measureLevels (const float* const* channels, int numSamples) noexcept
{
    measureLevel (firstLevelFollower, firstLevelDb, channels[0], numSamples);

    // A mono block may have no channels[1] to read.
    if (carriedChannels > 1)
        measureLevel (secondLevelFollower, secondLevelDb, channels[1], numSamples);
}
