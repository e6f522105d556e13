// Flushes a companion device: half a second of silence into it, then exit. Takes no
// arguments, prints nothing and always exits with status 0.

#include "IOFlusher.h"
#include "VirtualDeviceFormat.h"
#include "VirtualDeviceType.h"
#include "VirtualDevices.h"

int main (int, char**)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    auto flusher = std::make_unique<IOFlusher>();

    juce::AudioDeviceManager::AudioDeviceSetup request;
    request.outputDeviceName = BM_FLUSH_DEVICE;
    request.inputDeviceName = BM_FLUSH_DEVICE;
    request.sampleRate = VirtualDeviceFormat::sampleRate;
    request.bufferSize = 1024;
    request.inputChannels = 1;
    request.outputChannels = 1;

    // The companion's virtual devices are this build's only audio device type. Another
    // program writing the device left no stale audio: the flusher then writes nothing over it.
    VirtualDevices::setYieldingToWriters (true);
    addVirtualDeviceType (flusher->deviceManager);
    flusher->deviceManager.initialise (1, 1, nullptr, true, {}, &request);

    flusher->run();
    flusher.reset();
    return 0;
}
