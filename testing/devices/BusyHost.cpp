/*
 * Stresses a processor from two sides. The host loop plays noise on the caller's thread until a
 * deadline, and disturbs the processor at fixed block counts, while the ticker calls a function
 * from a thread of its own.
 */
#include "BusyHost.h"

#include "Noise.h"

#include <chrono>
#include <random>

int BusyHost::run (juce::AudioProcessor& processor, ScriptedPlayHead& playHead) const
{
    // The same seed gives the same order of rates and block sizes, but how far a run gets depends
    // on the machine.
    std::mt19937 random (seed);
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const int blocks[] = { 128, 256, 512, 1024, 100 };
    auto rate = 48000.0;
    auto block = 512;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (channels, 2048);
    juce::MidiBuffer midi;
    auto heardBlocks = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);

    for (auto count = 1; std::chrono::steady_clock::now() < end; ++count)
    {
        if (count % 300 == 0)
        {
            rate = rates[random() % 3];
            processor.setRateAndBufferSizeDetails (rate, block);
            processor.prepareToPlay (rate, block);
        }
        if (count % 60 == 0)
            block = blocks[random() % 5];
        if (count % 45 == 0)
            playHead.playing = ! playHead.playing;
        alsoChange (count);
        if (count % 110 == 0)
            processor.reset();

        buffer.setSize (channels, block, false, false, true);
        for (auto c = 0; c < channels; ++c)
            for (auto i = 0; i < block; ++i)
                buffer.setSample (c, i, noise (c, i) * inputGain);
        processor.processBlock (buffer, midi);
        heardBlocks += buffer.getMagnitude (0, 0, block) > heardAbove ? 1 : 0;

        // Three blocks in four wait for their own length, such as 10666 microseconds for 512
        // samples at 48 kHz; the fourth is followed at once.
        if (count % 4 != 0)
            std::this_thread::sleep_for (std::chrono::microseconds ((int) (1.0e6 * block / rate)));
    }

    return heardBlocks;
}

EditorTicks::EditorTicks (std::function<void (int tick)> onTick)
    : thread ([this, tick = std::move (onTick)] {
        for (auto count = 0; running; ++count)
        {
            tick (count);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    })
{}

EditorTicks::~EditorTicks()
{
    // The flag must fall before the join, or the loop would never end. The join waits out a
    // running tick, so whatever the tick uses must outlive this object.
    running = false;
    thread.join();
}
