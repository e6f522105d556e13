// The fault counter against streams whose faults are known: the coded ramp with blocks
// left out or silence put in, received at the sender's rate or resampled as the talkback
// resamples it.

#include "StreamFaults.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int blockSize = 512;

struct Fault
{
    int atBlock;  // of the sent stream
    bool silence; // a silent block received in its place, nothing lost; else the block is lost
};

struct StreamRow
{
    const char* name;
    double sentRate, receivedRate;
    int blocks;
    std::vector<Fault> faults;
    int64_t silent, dropped;
    double firstFaultBlock; // in sent blocks; negative for none
};

std::ostream& operator<< (std::ostream& os, const StreamRow& row)
{
    return os << row.name;
}

// The sent blocks with the lost ones left out, resampled to the received rate as the
// talkback's Lagrange interpolator does, and silent blocks put in where the row says.
std::vector<float> receivedStream (const StreamRow& row)
{
    const auto ratio = row.sentRate / row.receivedRate;
    std::vector<float> kept;
    std::vector<size_t> silenceAt; // positions in the kept stream

    for (auto b = 0; b < row.blocks; ++b)
    {
        const auto fault = std::find_if (row.faults.begin(), row.faults.end(), [b] (const Fault& f) { return f.atBlock == b; });

        if (fault != row.faults.end() && fault->silence)
            silenceAt.push_back (kept.size());
        else if (fault != row.faults.end())
            continue;

        for (auto i = 0; i < blockSize; ++i)
            kept.push_back (CodedRamp::at ((int64_t) b * blockSize + i));
    }

    std::vector<float> received ((size_t) ((double) (kept.size() - 8) / ratio));
    juce::LagrangeInterpolator().process (ratio, kept.data(), received.data(), (int) received.size());

    for (auto position = silenceAt.rbegin(); position != silenceAt.rend(); ++position)
        received.insert (received.begin() + (std::ptrdiff_t) std::lround ((double) *position / ratio), (size_t) blockSize, 0.0f);

    return received;
}

class StreamFaultsCounting : public testing::TestWithParam<StreamRow>
{};

TEST_P (StreamFaultsCounting, CountsWhatWasDoneToTheStream)
{
    const auto& row = GetParam();
    const auto received = receivedStream (row);
    StreamFaults faults (row.sentRate / row.receivedRate, blockSize, row.receivedRate);

    // In blocks of another size than the stream's, as a device delivers them.
    for (size_t start = 0; start < received.size(); start += 300)
        faults.add (received.data() + start, (int) std::min<size_t> (300, received.size() - start));

    EXPECT_EQ (faults.silentBlocks(), row.silent);
    EXPECT_EQ (faults.droppedBlocks(), row.dropped);

    if (row.firstFaultBlock < 0.0)
        EXPECT_LT (faults.secondsToFirstFault(), 0.0);
    else
        EXPECT_NEAR (faults.secondsToFirstFault(), row.firstFaultBlock * blockSize / row.sentRate,
                     2.0 * blockSize / row.receivedRate);
}

INSTANTIATE_TEST_SUITE_P (
    Streams, StreamFaultsCounting,
    testing::Values (
        StreamRow { "cleanAtOneRate", 48000.0, 48000.0, 400, {}, 0, 0, -1.0 },
        StreamRow { "cleanResampled", 44100.0, 48000.0, 400, {}, 0, 0, -1.0 },
        StreamRow { "cleanResampledDown", 48000.0, 44100.0, 400, {}, 0, 0, -1.0 },
        StreamRow { "lostBlocks", 48000.0, 48000.0, 400, { { 150, false }, { 300, false } }, 0, 2, 150.0 },
        StreamRow {
            "lostAcrossTheRampsFall", 44100.0, 48000.0, 400, { { 93, false }, { 94, false }, { 250, false } }, 0, 3, 93.0 },
        StreamRow { "silentBlocks", 48000.0, 48000.0, 400, { { 200, true }, { 201, true }, { 350, true } }, 3, 0, 200.0 },
        StreamRow { "silentBlocksResampled", 48000.0, 44100.0, 400, { { 120, true } }, 1, 0, 120.0 },
        StreamRow { "bothAcrossTheRampsFall", 44100.0, 48000.0, 400, { { 86, false }, { 187, true } }, 1, 1, 86.0 },
        StreamRow { "primingSilenceIsNotAFault", 48000.0, 48000.0, 400, { { 0, true } }, 0, 0, -1.0 }),
    [] (const auto& row) { return std::string (row.param.name); });
} // namespace
