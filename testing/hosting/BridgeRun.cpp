/*
 * Plays an input through a bridge in real time on its own thread, which starts in the constructor
 * and is joined in the destructor. Progress, peaks and the late count cross threads as atomics,
 * while captured is a plain buffer to be read only after finished() returns true. Bridge and input
 * are held by reference and must outlive the run.
 */
#include "BridgeRun.h"

BridgeRun::BridgeRun (Bridge& b, const std::vector<float>& in, int size, double rate, Clock::time_point start)
    : bridge (b)
    , input (in)
    , blockSize (size)
    , sampleRate (rate)
    , captured (b.outputChannels(), (int) in.size())
{
    // Input short of a whole block at the end is never played and stays silent here: 1000 samples
    // in blocks of 256 make 3 blocks and leave 232.
    captured.clear();
    thread = std::thread ([this, start] { run (start); });
}

BridgeRun::~BridgeRun()
{
    // There is no early stop, so this waits until the last block has been played.
    thread.join();
}

double BridgeRun::secondsDone() const
{
    return blocksDone.load() * blockSize / sampleRate;
}

void BridgeRun::run (Clock::time_point start)
{
    const auto period = std::chrono::duration<double> (blockSize / sampleRate);
    juce::AudioBuffer<float> block (captured.getNumChannels(), blockSize);
    const auto blocks = (int) input.size() / blockSize;

    for (int index = 0; index < blocks; ++index)
    {
        // Reckoned from the start rather than the last wake-up, so delays don't add up: with 480
        // samples at 48000 Hz, block 100 is due after exactly 1 s.
        const auto due = start + std::chrono::duration_cast<Clock::duration> (period * index);
        std::this_thread::sleep_until (due);

        if (Clock::now() - due > period)
            late.fetch_add (1);

        const auto* in = input.data() + (size_t) index * (size_t) blockSize;
        block.clear();
        bridge.processBlock (in, block);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            captured.copyFrom (channel, index * blockSize, block, channel, 0, blockSize);

        const auto inputRange = juce::FloatVectorOperations::findMinAndMax (in, blockSize);
        inputPeak = juce::jmax (-inputRange.getStart(), inputRange.getEnd());
        outputPeak = block.getMagnitude (0, blockSize);
        blocksDone = index + 1;
    }

    // Set after the last write to captured, so a thread that sees true also sees the whole output.
    done = true;
}
