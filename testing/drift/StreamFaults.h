#pragma once

#include <cstdint>

// The test signal of the drift measurement and the counter of what went wrong with it on
// the way. The signal is a sawtooth that climbs one step per sample and falls back once a
// second, so every sample tells where in the stream it came from. Resampling keeps it
// readable (Lagrange interpolation reproduces a straight line), except within a few
// samples of the fall, which the counter leaves out.
namespace CodedRamp
{
constexpr int period = 48000;

float at (int64_t index) noexcept;
} // namespace CodedRamp

// Reads one received stream of the coded ramp, block by block, and counts:
//  - silent blocks: runs of zero samples (the signal is never zero twice in a row), in
//    blocks of blockSize, rounded, at least one per run;
//  - dropped blocks: jumps of the stream's position (lost or repeated samples), in blocks
//    of blockSize sent samples, rounded, at least one per jump;
//  - glitches: samples off the stream's course after which it goes on where it was.
// Both start counting at the first sample of signal; silence before it is the priming.
class StreamFaults
{
public:
    // sentPerReceived: samples of the sent stream per received sample (rate sent / rate
    // received); blockSize: the samples of one block, sent or received.
    StreamFaults (double sentPerReceived, int blockSize, double receivedRate);

    void add (const float* samples, int numSamples) noexcept;

    int64_t silentBlocks() const noexcept { return silent; }
    int64_t droppedBlocks() const noexcept { return dropped; }
    int64_t glitches() const noexcept { return glitched; }
    // Seconds from the first received sample to the first fault; negative while there is none.
    double secondsToFirstFault() const noexcept { return firstFaultSeconds; }

private:
    void addSample (float sample) noexcept;
    static bool nearFall (double position) noexcept;
    static double distance (double position, double expected) noexcept; // within the ramp's period
    void check (double position) noexcept;
    void settle (double position) noexcept;
    void fault (int64_t& counter, int64_t blocks) noexcept;
    void noteFirstFault() noexcept;

    const double sentPerReceived;
    const int blockSize;
    const double receivedRate;

    int64_t received = 0;
    bool started = false;
    int64_t zeroRun = 0;

    int64_t followed = 0;          // signal samples so far
    double expectedPosition = 0.0; // in the ramp's period, of the next received sample
    int settling = 0;              // samples until a jump's size is read
    double positionWithoutJump = 0.0;

    int64_t silent = 0;
    int64_t dropped = 0;
    int64_t glitched = 0;
    double firstFaultSeconds = -1.0;
};
