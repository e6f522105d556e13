#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// One way across the devices and back, as the host sees it: a block of the test signal goes in,
// a block of what came back comes out.
class Bridge
{
public:
    virtual ~Bridge() = default;
    virtual int outputChannels() const = 0;
    virtual void processBlock (const float* input, juce::AudioBuffer<float>& output) = 0;
};

// Feeds a bridge the whole input block by block on an audio thread of its own, each block at its
// time on the wall clock as a host's audio thread would, and keeps everything that came back.
// The first block is due at the start given (now by default): hosts in several processes that
// share a start share a timeline, sample for sample.
class BridgeRun
{
public:
    using Clock = std::chrono::steady_clock;

    BridgeRun (Bridge& bridge, const std::vector<float>& input, int blockSize, double sampleRate,
               Clock::time_point start = Clock::now());
    ~BridgeRun();

    bool finished() const { return done.load(); }
    double secondsDone() const;

    // Peaks of the last block, for the live display.
    float lastInputPeak() const { return inputPeak.load(); }
    float lastOutputPeak() const { return outputPeak.load(); }

    // Once finished: what came back, one channel after the other, and the blocks that started
    // more than a block late.
    const juce::AudioBuffer<float>& output() const { return captured; }
    int lateBlocks() const { return late.load(); }

private:
    void run (Clock::time_point start);

    Bridge& bridge;
    const std::vector<float>& input;
    const int blockSize;
    const double sampleRate;
    juce::AudioBuffer<float> captured;
    std::atomic<int> blocksDone { 0 };
    std::atomic<int> late { 0 };
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<bool> done { false };
    std::thread thread;
};
