#include "BridgeEngine.h"

#include "StreamRules.h"

namespace
{
// Scratch is sized for at least a ring's worth of samples, and for the host's announced blocks:
// any block up to the larger of the two is served at any rate.
constexpr int smallestPreparedBlock = StreamRules::ringCapacity;

std::atomic<float>* parameterOrNull (juce::AudioProcessorValueTreeState& parameters, const char* id)
{
    return id != nullptr ? parameters.getRawParameterValue (id) : nullptr;
}
} // namespace

BridgeEngine::BridgeEngine (const PluginSettings& settings, WorkingInstanceRule& workingInstances,
                            juce::AudioProcessorValueTreeState::ParameterLayout layout, Parts partsToDrive)
    : BridgeProcessor (settings, workingInstances, std::move (layout))
    , autoMuteParam (parameters.getRawParameterValue (ParameterIds::autoMute))
    , bypassParam (parameters.getRawParameterValue (ParameterIds::bypass))
    , incompatibleBlocks (settings.incompatibleBlocks)
    , parts (partsToDrive)
    , trimParameters { parameterOrNull (parameters, parts.trims[0].parameterId),
                       parameterOrNull (parameters, parts.trims[1].parameterId) }
    , statusView ({ deviceLink, onlyInstance, parts.levelsDb, autoMuteParam != nullptr ? *autoMuteParam : *bypassParam,
                    autoMuteParam != nullptr ? &autoMuted : nullptr })
{}

void BridgeEngine::driveStreams (DeviceStream* toDevice, DeviceStream* fromDevice)
{
    toDeviceStream = toDevice;
    fromDeviceStream = fromDevice;

    if (! onlyInstance)
        turnLook.startTimer (turnLookMilliseconds);
}

void BridgeEngine::tearDown()
{
    turnLook.cancel();
    const std::lock_guard<std::mutex> hold (preparationLock);
    BridgeProcessor::tearDown();
}

//==============================================================================
void BridgeEngine::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const std::lock_guard<std::mutex> hold (preparationLock);
    preparedSampleRate = sampleRate;
    preparedBlockSize = samplesPerBlock;

    if (! onlyInstance && ! place.tryToTakeClaim())
    {
        deviceLink.statusMessage.set (oneInstanceMessage());
        return;
    }

    prepareWorking (sampleRate, samplesPerBlock);

    // The audio thread reads nothing of the preparation before it sees this.
    onlyInstance = true;
}

void BridgeEngine::lookForTurn()
{
    const std::lock_guard<std::mutex> hold (preparationLock);

    if (onlyInstance || place.hasLeft())
    {
        turnLook.stopTimer();
        return;
    }

    if (! place.tryToTakeClaim())
        return;

    turnLook.stopTimer();

    // An instance the host has not prepared yet opens its device at its preparation, as a
    // first instance does.
    if (preparedSampleRate > 0.0)
        prepareWorking (preparedSampleRate, preparedBlockSize);
    else
        deviceLink.statusMessage.set ({});

    onlyInstance = true;
}

void BridgeEngine::prepareWorking (double sampleRate, int samplesPerBlock)
{
    for (size_t t = 0; t < parts.trims.size(); ++t)
    {
        if (auto* trim = parts.trims[t].smoothed)
        {
            trim->reset (sampleRate);
            trim->setTargetValue (trimParameters[t]->load());
        }
    }

    setHostRate (sampleRate);

    for (auto* follower : parts.levelFollowers)
        if (follower != nullptr)
            follower->prepare (sampleRate);

    // The device keeps the block size the host announces here: the blocks it then sends, of
    // any size up to the largest one, are carried as they come.
    deviceOpener.prepare (samplesPerBlock, true, [this] (int announcedBlock) {
        const auto largestBlock = juce::jmax (smallestPreparedBlock, announcedBlock);
        for (auto* stream : streams())
            if (stream != nullptr)
                stream->prepare (largestBlock, hostToDeviceRatio.load(), deviceToHostRatio.load());
    });
}

void BridgeEngine::setHostRate (double sampleRate) noexcept
{
    if (sampleRate <= 0.0)
        return;

    hostSampleRate = sampleRate;
    hostToDeviceRatio = sampleRate / deviceLink.deviceSampleRate;
    deviceToHostRatio = deviceLink.deviceSampleRate / sampleRate;
}

// A host may call this on its audio thread. A waiting instance's streams are the takeover's
// until it works.
void BridgeEngine::reset()
{
    if (! onlyInstance)
        return;

    for (auto* stream : streams())
    {
        if (stream != nullptr)
        {
            stream->emptyRings();
            stream->primed = false;
        }
    }
}

void BridgeEngine::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    deviceOpener.noteAnnouncedBlockSize (getBlockSize());
}

//==============================================================================
void BridgeEngine::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();

    // The device's buffer follows a block size the host announces without preparing again,
    // blocks left alone included; the opener sets it, off this thread.
    deviceOpener.noteAnnouncedBlockSize (getBlockSize());

    // A block without a channel carries nothing.
    if (! onlyInstance || numSamples == 0 || buffer.getNumChannels() == 0 || leavesIncompatibleBlockAlone())
        return;

    const juce::ScopedNoDenormals noDenormals;
    takeTrimTargets();

    if (takeHostRateAndDevice())
        carryBlock (buffer);
}

bool BridgeEngine::leavesIncompatibleBlockAlone() noexcept
{
    if (incompatibleBlocks != PluginSettings::IncompatibleBlocks::leftAlone || ! deviceLink.bufferSizeIncompatible)
        return false;

    for (auto* stream : streams())
        if (stream != nullptr)
            stream->primed = false;

    return true;
}

void BridgeEngine::takeTrimTargets() noexcept
{
    for (size_t t = 0; t < parts.trims.size(); ++t)
    {
        if (auto* trim = parts.trims[t].smoothed)
        {
            trim->followParameter (trimParameters[t]->load (std::memory_order_relaxed));
            trim->takeRequestedTarget();
        }
    }
}

bool BridgeEngine::takeHostRateAndDevice() noexcept
{
    if (getSampleRate() != hostSampleRate)
        setHostRate (getSampleRate());

    if (deviceOpener.takeFreshStart())
        for (auto* stream : streams())
            if (stream != nullptr)
                stream->startAfresh();

    if (deviceLink.deviceConnected)
        return true;

    if (toDeviceStream != nullptr)
        toDeviceStream->primed = false;

    return false;
}

bool BridgeEngine::bypassIsOn() const noexcept
{
    return bypassParam != nullptr && (int) bypassParam->load() != 0;
}

AutoMuteRule::Verdict BridgeEngine::judgeAutoMute()
{
    if (autoMuteParam == nullptr)
        return AutoMuteRule::Verdict::doesNotApply;

    return AutoMuteRule::judge (autoMuteParam->load(), getPlayHead());
}

void BridgeEngine::silenceForAutoMute (juce::AudioBuffer<float>& buffer) noexcept
{
    buffer.clear();
    autoMuted = true;

    for (auto* stream : streams())
        if (stream != nullptr)
            stream->primed = false;
}

//==============================================================================
void BridgeEngine::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                     float* const* outputChannelData, int numOutputChannels, int numSamples,
                                                     const juce::AudioIODeviceCallbackContext&)
{
    if (numSamples <= 0)
        return;

    const auto ratio = hostToDeviceRatio.load();

    for (auto* stream : streams())
        if (stream != nullptr)
            stream->deviceCycle (inputChannelData, numInputChannels, outputChannelData, numOutputChannels, numSamples, ratio);
}
