// bm_studio_host: one studio's DAW. Hosts Brindlemoor Talkback from its bundle as the demo does
// (44.1 kHz, blocks of 512, in real time), plays the studio's signal into it (its tone judged
// for JUDGED_SECONDS) from a start time on the monotonic clock that the other studios' hosts
// share, and writes what the talkback played out (what the others sent) to a file of 32-bit floats.
//
//   bm_studio_host VST3_FOLDER TONE_HZ JUDGED_SECONDS START_NS OUTPUT_FILE

#include "BridgeRun.h"
#include "HostBridges.h"
#include "LoadedBundle.h"
#include "StudioSignal.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 6)
    {
        std::cerr << "Usage: bm_studio_host VST3_FOLDER TONE_HZ JUDGED_SECONDS START_NS OUTPUT_FILE\n";
        return 2;
    }

    const juce::File vst3Folder (argv[1]);
    const auto toneHz = juce::String (argv[2]).getDoubleValue();
    const auto signal = StudioSignal::withJudgedSeconds (juce::String (argv[3]).getIntValue());
    const auto start = BridgeRun::Clock::time_point (std::chrono::nanoseconds (juce::String (argv[4]).getLargeIntValue()));
    const juce::File output (argv[5]);

    const juce::ScopedJuceInitialiser_GUI framework;
    auto hosted = LoadedBundle::load (vst3Folder, "Brindlemoor Talkback", 1, signal.sampleRate, signal.blockSize);

    if (hosted.instance == nullptr)
    {
        std::cerr << hosted.error << std::endl;
        return 1;
    }

    if (BridgeRun::Clock::now() > start)
    {
        std::cerr << "the bundle loaded after the studios' common start" << std::endl;
        return 1;
    }

    const auto input = signal.render (toneHz);
    TalkbackBridge bridge (*hosted.instance);
    int lateBlocks = 0;
    juce::AudioBuffer<float> back;
    {
        BridgeRun run (bridge, input, signal.blockSize, signal.sampleRate, start);
        while (! run.finished())
            std::this_thread::sleep_for (std::chrono::milliseconds (100));

        back = run.output();
        lateBlocks = run.lateBlocks();
    }
    hosted.instance->releaseResources();

    output.deleteFile();
    if (! output.appendData (back.getReadPointer (0), sizeof (float) * (size_t) back.getNumSamples()))
    {
        std::cerr << "could not write " << output.getFullPathName() << std::endl;
        return 1;
    }

    std::cout << "late blocks: " << lateBlocks << std::endl;
    return 0;
}
