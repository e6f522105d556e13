#include "BridgeEngine.h"

#include "FlusherLaunch.h"
#include "OneInstanceText.h"
#include "StreamRules.h"

namespace
{
// Scratch is sized for at least a ring's worth of samples, and for the host's announced blocks:
// any block up to the larger of the two is served at any rate.
constexpr int smallestPreparedBlock = StreamRules::ringCapacity;
} // namespace

BridgeEngine::BridgeEngine (const PluginSettings& settings, Parts partsToDrive)
    : parts (partsToDrive)
    , incompatibleBlocks (settings.incompatibleBlocks)
    , name (settings.name)
    , flusherFolder (settings.flusherFolder)
    , flusherProgram (settings.flusherProgram)
{
    parts.link.useCallback (*this);
    onlyInstance = parts.place.holdsClaim();

    if (! onlyInstance)
        turnLook.startTimer (turnLookMilliseconds);
}

BridgeEngine::~BridgeEngine()
{
    turnLook.cancel();
    const std::lock_guard<std::mutex> hold (preparationLock);

    parts.opener.stop();
    parts.opener.closeNow();
    parts.place.leave();

    // An instance whose device never opened left no audio behind to flush: a host's throwaway
    // instance, or the build reading the plug-in's description, starts no flusher.
    if (flusherProgram.isNotEmpty() && parts.link.deviceEverOpened)
        FlusherLaunch::launch (flusherFolder, flusherProgram);
}

//==============================================================================
void BridgeEngine::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const std::lock_guard<std::mutex> hold (preparationLock);
    preparedSampleRate = sampleRate;
    preparedBlockSize = samplesPerBlock;

    if (! onlyInstance && ! parts.place.tryToTakeClaim())
    {
        parts.link.statusMessage.set (oneInstanceText (name));
        return;
    }

    prepareWorking (sampleRate, samplesPerBlock);

    // The audio thread reads nothing of the preparation before it sees this.
    onlyInstance = true;
}

void BridgeEngine::lookForTurn()
{
    const std::lock_guard<std::mutex> hold (preparationLock);

    if (onlyInstance || parts.place.hasLeft())
    {
        turnLook.stopTimer();
        return;
    }

    if (! parts.place.tryToTakeClaim())
        return;

    turnLook.stopTimer();

    // An instance the host has not prepared yet opens its device at its preparation, as a
    // first instance does.
    if (preparedSampleRate > 0.0)
        prepareWorking (preparedSampleRate, preparedBlockSize);
    else
        parts.link.statusMessage.set ({});

    onlyInstance = true;
}

void BridgeEngine::prepareWorking (double sampleRate, int samplesPerBlock)
{
    for (auto* trim : parts.directions.trims)
        if (trim != nullptr)
            trim->prepare (sampleRate);

    setHostRate (sampleRate);
    parts.directions.levels.prepare (sampleRate);

    // The device keeps the block size the host announces here: the blocks it then sends, of
    // any size up to the largest one, are carried as they come.
    parts.opener.prepare (samplesPerBlock, true, [this] (int announcedBlock) {
        const auto largestBlock = juce::jmax (smallestPreparedBlock, announcedBlock);
        for (auto* stream : parts.directions.streams)
            if (stream != nullptr)
                stream->prepare (largestBlock, hostToDeviceRatio.load(), deviceToHostRatio.load());
    });
}

void BridgeEngine::setHostRate (double sampleRate) noexcept
{
    if (sampleRate <= 0.0)
        return;

    hostSampleRate = sampleRate;
    hostToDeviceRatio = sampleRate / parts.link.deviceSampleRate;
    deviceToHostRatio = parts.link.deviceSampleRate / sampleRate;
}

// A host may call this on its audio thread. A waiting instance's streams are the takeover's
// until it works.
void BridgeEngine::reset()
{
    if (! onlyInstance)
        return;

    for (auto* stream : parts.directions.streams)
    {
        if (stream != nullptr)
        {
            stream->emptyRings();
            stream->primed = false;
        }
    }
}

void BridgeEngine::processBlockBypassed() noexcept
{
    parts.opener.noteAnnouncedBlockSize (parts.host.getBlockSize());
}

//==============================================================================
void BridgeEngine::processBlock (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();

    // The device's buffer follows a block size the host announces without preparing again,
    // blocks left alone included; the opener sets it, off this thread.
    parts.opener.noteAnnouncedBlockSize (parts.host.getBlockSize());

    // A block without a channel carries nothing.
    if (! onlyInstance || numSamples == 0 || buffer.getNumChannels() == 0 || leavesIncompatibleBlockAlone())
        return;

    const juce::ScopedNoDenormals noDenormals;
    takeTrimTargets();

    if (takeHostRateAndDevice())
        parts.directions.steps.carry (buffer, { parts.host.getPlayHead(), deviceToHostRatio.load() });
}

bool BridgeEngine::leavesIncompatibleBlockAlone() noexcept
{
    if (incompatibleBlocks != PluginSettings::IncompatibleBlocks::leftAlone || ! parts.link.bufferSizeIncompatible)
        return false;

    for (auto* stream : parts.directions.streams)
        if (stream != nullptr)
            stream->primed = false;

    return true;
}

void BridgeEngine::takeTrimTargets() noexcept
{
    for (auto* trim : parts.directions.trims)
        if (trim != nullptr)
            trim->takeTargets();
}

bool BridgeEngine::takeHostRateAndDevice() noexcept
{
    if (parts.host.getSampleRate() != hostSampleRate)
        setHostRate (parts.host.getSampleRate());

    if (parts.opener.takeFreshStart())
        for (auto* stream : parts.directions.streams)
            if (stream != nullptr)
                stream->startAfresh();

    if (parts.link.deviceConnected)
        return true;

    if (auto* toDevice = toDeviceStream())
        toDevice->primed = false;

    return false;
}

//==============================================================================
void BridgeEngine::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                     float* const* outputChannelData, int numOutputChannels, int numSamples,
                                                     const juce::AudioIODeviceCallbackContext&)
{
    if (numSamples <= 0)
        return;

    const auto ratio = hostToDeviceRatio.load();

    // The direction towards the device first: a duplex cycle fills the device's output before
    // it takes the device's input.
    for (auto* stream : parts.directions.streams)
        if (stream != nullptr)
            stream->deviceCycle (inputChannelData, numInputChannels, outputChannelData, numOutputChannels, numSamples, ratio);
}

void BridgeEngine::audioDeviceError (const juce::String& errorMessage)
{
    parts.link.handleDeviceError (errorMessage);
}
