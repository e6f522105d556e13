/*
 * Carries one channel both ways through a single host buffer: the input is trimmed and sent to the
 * device, then the same samples are overwritten with what the device delivered. Sending must
 * therefore come before receiving. Auto-mute is judged ahead of both, so a muted block reaches
 * neither stream. Each direction has its own trim and level.
 */
#include "PluginProcessor.h"

#include "BridgeLevels.h"
#include "LevelMeasurement.h"
#include "ParameterLayouts.h"
#include "ThisPlugin.h"
#include "talkback/PluginEditor.h"

namespace
{
// This plug-in's live instances in this library, of which one works.
WorkingInstanceRule workingInstances { thisPlugin.code };

static_assert (thisPlugin.sendsToDevice() && thisPlugin.takesFromDevice() && thisPlugin.channels == 1,
               "the talkback carries one channel each way");
// createTalkbackLayout() takes no toggle, so a settings row naming bypass would otherwise compile
// and disagree with the parameters created.
static_assert (thisPlugin.toggle == ParameterLayouts::Toggle::autoMute, "the talkback's parameters hold auto-mute");
} // namespace

BrindlemoorTalkbackAudioProcessor::BrindlemoorTalkbackAudioProcessor()
    : BridgeEngine (thisPlugin, workingInstances, ParameterLayouts::createTalkbackLayout(),
                    { { Trim { ParameterIds::inTrim, &inTrimSmoothed }, Trim { ParameterIds::outTrim, &outTrimSmoothed } },
                      { &toDeviceFollower, &fromDeviceFollower },
                      { &toDeviceLevelDb, &fromDeviceLevelDb } })
    , inTrimParam (parameters.getRawParameterValue (ParameterIds::inTrim))
    , outTrimParam (parameters.getRawParameterValue (ParameterIds::outTrim))
    , toDeviceLevelDb (BridgeLevels::startDb)
    , fromDeviceLevelDb (BridgeLevels::startDb)
{
    driveStreams (&toDevice, &fromDevice);
}

BrindlemoorTalkbackAudioProcessor::~BrindlemoorTalkbackAudioProcessor()
{
    // Must happen here, while this class's members still exist; they are destroyed as soon as this
    // body ends.
    tearDown();
}

void BrindlemoorTalkbackAudioProcessor::carryBlock (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();

    // Loaded once, so the size check and the receive below work with the same ratio even if it
    // changes during the block.
    const auto ratio = deviceToHostRatio.load();

    // A block larger than the preparation foresaw is left alone rather than overrun.
    if (! toDevice.serves (numSamples) || ! fromDevice.serves (numSamples, ratio))
        return;

    // Neither sends nor plays; both meters show it at once.
    if (judgeAutoMute() == AutoMuteRule::Verdict::applies)
    {
        silenceForAutoMute (buffer);
        toDeviceLevelDb = BridgeLevels::startDb;
        fromDeviceLevelDb = BridgeLevels::startDb;
        return;
    }

    autoMuted = false;

    // send() takes an array of channel pointers; the address of this one pointer serves as an
    // array of one channel.
    auto* block = buffer.getWritePointer (0);
    toDevice.send (&block, numSamples, inTrimSmoothed);
    measureLevel (toDeviceFollower, toDeviceLevelDb, toDevice.sentChannels()[0], numSamples);

    // The host hears only what arrives from the device; its meter rests while nothing does.
    if (fromDevice.receive (numSamples, ratio))
    {
        // Overwrites the host's input, already sent above. The meter then reads the block after
        // the trim, as the host hears it.
        outTrimSmoothed.apply (fromDevice.received()[0], block, numSamples);
        measureLevel (fromDeviceFollower, fromDeviceLevelDb, block, numSamples);
    }
    else
    {
        // Without this the host would hear its own input back.
        juce::FloatVectorOperations::clear (block, numSamples);
    }
}

juce::AudioProcessorEditor* BrindlemoorTalkbackAudioProcessor::createEditor()
{
    return new BrindlemoorTalkbackAudioProcessorEditor (*this, parameters);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorTalkbackAudioProcessor();
}
