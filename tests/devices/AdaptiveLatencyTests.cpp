#include "DeviceTestSupport.h"
#include "SegmentDamage.h"

#include "DeviceSegment.h"

#include <vector>

namespace
{
constexpr int cycle = 256;
constexpr int sampleRate = VirtualDeviceFormat::sampleRate;
constexpr int startingLatency = VirtualDeviceFormat::startingLatencyFrames;

// A writer of "From BM" that the test drives by hand, as a device's I/O thread would drive it:
// a cycle due at frame D writes the frames D onwards and says so in the table of clients. It
// writes each frame's position (or silence) so that a reader's input shows what it read.
class HandWriter
{
public:
    HandWriter()
    {
        juce::String error;
        segment = DeviceSegment::open ("From BM", error);
        EXPECT_NE (segment, nullptr) << error;
        segment->registerClient (clientWrites, cycle);
    }

    void write (juce::int64 first, int count, bool silent)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (juce::int64 position = first; position < first + count; ++position)
                segment->channel (channel)[VirtualDeviceFormat::ringIndex (position)].store (
                    silent ? 0.0f : positionSample (position, channel));

        segment->publishWritten (first + count);
    }

    std::unique_ptr<DeviceSegment> segment;
};

// A reader of "From BM" on the manual clock (adapting unless a subclass fixes its latency), its
// first channel kept, beside a hand writer that writes one cycle on time, or is held up and then
// catches up as a stalled thread does.
class AdaptiveReaderTest : public ManualDevicesTest
{
protected:
    void SetUp() override
    {
        ManualDevicesTest::SetUp();

        if (fixedLatency != VirtualDeviceFormat::adaptiveLatency)
        {
            ASSERT_TRUE (VirtualDevices::uninstall ("From BM").wasOk());
            ASSERT_TRUE (VirtualDevices::install ("From BM", fixedLatency).wasOk());
        }

        writer = std::make_unique<HandWriter>();
        reader = openDevice ({}, "From BM", cycle);
        ASSERT_NE (reader, nullptr);
        reader->start (&client);
    }

    void TearDown() override
    {
        reader->stop();
        reader.reset();
        writer.reset();
        ManualDevicesTest::TearDown();
    }

    // The writer writes its cycles on time for this long.
    void runOnTime (int frames, bool silent = false)
    {
        for (int done = 0; done < frames; done += cycle)
        {
            writer->write (VirtualDevices::manualClockPosition(), cycle, silent);
            VirtualDevices::advanceManualClock (cycle);
        }
    }

    // The writer's cycles are held up this long, then run back to back.
    void stallWriter (int frames)
    {
        const auto from = VirtualDevices::manualClockPosition();
        VirtualDevices::advanceManualClock (frames);
        writer->write (from, int (VirtualDevices::manualClockPosition() - from), false);
    }

    ClientInfo readerEntry() const
    {
        for (auto& entry : VirtualDevices::clientsOf ("From BM"))
            if (entry.reads)
                return entry;

        ADD_FAILURE() << "the reader is not listed";
        return {};
    }

    int fixedLatency = VirtualDeviceFormat::adaptiveLatency; // a subclass's, before SetUp
    std::unique_ptr<HandWriter> writer;
    std::vector<float> heard;
    TestClient client { [this] (const float* const* inputs, int, float* const*, int, int numFrames) {
        heard.insert (heard.end(), inputs[0], inputs[0] + numFrames);
    } };
    std::unique_ptr<juce::AudioIODevice> reader;
};

// What the reader heard: how many frames were silence, and whether every frame written since
// `since` came once, in order, nothing else between them but silence.
struct Hearing
{
    int silentFrames = 0;
    bool inOrder = true;
    juce::int64 lastPosition = -1;
};

Hearing listen (const std::vector<float>& heard, size_t since = 0)
{
    Hearing hearing;

    for (auto index = since; index < heard.size(); ++index)
    {
        if (heard[index] == 0.0f)
        {
            ++hearing.silentFrames;
            continue;
        }

        // Positions are written modulo 2^23, exact in a float.
        const auto position = juce::int64 (heard[index]) - 1;
        hearing.inOrder = hearing.inOrder && (hearing.lastPosition < 0 || position == (hearing.lastPosition + 1) % (1 << 23));
        hearing.lastPosition = position;
    }

    return hearing;
}

// How long the writer is held up, in frames.
class ALateWriter : public AdaptiveReaderTest, public ::testing::WithParamInterface<int>
{};

// Late, the reader hears a silence where the writer's frames were not there yet, never the
// ring's audio of a lap ago, and every frame once it comes; its latency is at once what it
// needed plus a cycle, and stays there. A writer writes a cycle ahead of the timeline, so it is
// late once held up for longer than a cycle and the reader's latency.
TEST_P (ALateWriter, MakesTheReaderGrowAtOnceWithoutStaleAudioOrLoss)
{
    const auto stall = GetParam();
    runOnTime (sampleRate / 2);
    const auto before = heard.size();
    stallWriter (stall);
    runOnTime (sampleRate);

    const auto hearing = listen (heard, before);
    EXPECT_TRUE (hearing.inOrder);
    EXPECT_GE (hearing.silentFrames, stall - startingLatency - cycle);
    EXPECT_LE (hearing.silentFrames, stall + cycle);

    const auto grown = reader->getInputLatencyInSamples();
    EXPECT_GE (grown, stall - cycle);
    EXPECT_LE (grown, stall + 2 * cycle);

    const auto listed = readerEntry();
    EXPECT_EQ (listed.latencyGrowths, 1u);
    EXPECT_EQ (listed.latencyFrames, grown);
    EXPECT_EQ (listed.largestLatencyFrames, grown);
}

INSTANTIATE_TEST_SUITE_P (Stalls, ALateWriter, ::testing::Values (768, 1920, 4800));

// On time the reader stays at its starting latency, and a writer that stops (closing its
// device) is not a late one.
TEST_F (AdaptiveReaderTest, AWriterOnTimeOrStoppingNeverMakesItGrow)
{
    std::atomic<juce::int64> written { 0 };
    TestClient deviceWriter ([&] (const float* const*, int, float* const* outputs, int numOutputs, int numFrames) {
        for (int channel = 0; channel < numOutputs; ++channel)
            std::fill_n (outputs[channel], numFrames, 0.5f);

        written += numFrames;
    });

    writer.reset();
    auto writing = openDevice ("From BM", {}, 512);
    writing->start (&deviceWriter);
    VirtualDevices::advanceManualClock (sampleRate);
    writing->stop();
    VirtualDevices::advanceManualClock (sampleRate);

    EXPECT_GT (written.load(), 0);
    EXPECT_EQ (reader->getInputLatencyInSamples(), startingLatency);
    EXPECT_EQ (readerEntry().latencyGrowths, 0u);
}

// After a long stretch on time the latency shrinks back, frames dropped only inside silence:
// a steady signal goes on whole for minutes, and the latency waits for a silence to shrink.
TEST_F (AdaptiveReaderTest, ShrinksBackSlowlyAndOnlyInsideSilence)
{
    runOnTime (sampleRate / 2);
    stallWriter (1920);
    runOnTime (sampleRate);
    const auto grown = reader->getInputLatencyInSamples();

    const auto steadyFrom = heard.size();
    runOnTime (5 * 60 * sampleRate);
    const auto steady = listen (heard, steadyFrom);
    EXPECT_TRUE (steady.inOrder);
    EXPECT_EQ (steady.silentFrames, 0);
    EXPECT_EQ (reader->getInputLatencyInSamples(), grown) << "nothing dropped out of the signal";

    // A tenth of a second of silence between two stretches of signal.
    runOnTime (sampleRate / 10, true);
    const auto resumedFrom = heard.size();
    runOnTime (sampleRate);
    const auto shrunk = reader->getInputLatencyInSamples();
    EXPECT_LT (shrunk, grown);
    EXPECT_GE (shrunk, startingLatency);
    EXPECT_TRUE (listen (heard, resumedFrom).inOrder);

    // An hour of silence brings it back to where it started, not below.
    runOnTime (60 * 60 * sampleRate, true);
    EXPECT_EQ (reader->getInputLatencyInSamples(), startingLatency);
    EXPECT_EQ (readerEntry().largestLatencyFrames, grown);
    EXPECT_EQ (readerEntry().latencyGrowths, 1u);
}

// Any program of the user's group can write the table: garbage where the writers' ends are
// keeps the reader's latency within its bounds, and a writer on time is heard whole after it.
TEST_F (AdaptiveReaderTest, AWrittenOverTableKeepsTheLatencyWithinItsBounds)
{
    for (const auto seed : { 1, 2, 3 })
    {
        ASSERT_TRUE (SegmentDamage::damage ("From BM", seed));
        writer->segment->registerClient (clientWrites, cycle);
        runOnTime (sampleRate / 4);

        const auto latency = reader->getInputLatencyInSamples();
        EXPECT_GE (latency, startingLatency);
        EXPECT_LE (latency, VirtualDeviceFormat::largestLatencyFrames);
    }

    const auto from = heard.size();
    runOnTime (sampleRate / 2);
    EXPECT_TRUE (listen (heard, from + VirtualDeviceFormat::largestLatencyFrames).inOrder);
}

// Speech: 100 ms of signal, then 50 ms of silence, the silence written as such.
bool silentInSpeech (juce::int64 position)
{
    return (position / (sampleRate / 20)) % 3 == 2;
}

// A writer a cycle late now and then, so that the reader finds it only just ahead (a near miss)
// and never late, the written signal steady or speech-like.
class ANearlyLateWriter : public AdaptiveReaderTest, public ::testing::WithParamInterface<bool>
{
protected:
    void runNearlyLate (int frames, bool speech)
    {
        for (int done = 0; done < frames; done += cycle)
        {
            const auto from = VirtualDevices::manualClockPosition();
            const auto nearMiss = (done / cycle) % 40 == 39;
            if (nearMiss)
                VirtualDevices::advanceManualClock (cycle); // the reader's cycle meets the writer only just ahead

            for (auto position = from; position < from + cycle; ++position)
                writer->write (position, 1, speech && silentInSpeech (position));

            if (! nearMiss)
                VirtualDevices::advanceManualClock (cycle);
        }
    }
};

// Frames heard in order, none lost but those written as silence, and no silence added between
// two frames of signal that were written one after the other.
struct SpeechHearing
{
    bool whole = true;
    int signalCuts = 0;
};

SpeechHearing listenToSpeech (const std::vector<float>& heard, size_t since)
{
    SpeechHearing hearing;
    juce::int64 last = -1;
    auto silenceSinceLast = false;

    for (auto index = since; index < heard.size(); ++index)
    {
        if (heard[index] == 0.0f)
        {
            silenceSinceLast = true;
            continue;
        }

        const auto position = juce::int64 (heard[index]) - 1;
        if (last >= 0)
        {
            for (auto skipped = last + 1; skipped < position; ++skipped)
                hearing.whole = hearing.whole && silentInSpeech (skipped);

            hearing.whole = hearing.whole && position > last;
            hearing.signalCuts += position == last + 1 && silenceSinceLast ? 1 : 0;
        }

        last = position;
        silenceSinceLast = false;
    }

    return hearing;
}

// Near misses make the reader grow before the writer is ever late, but only by silence added
// inside silence: speech grows it whole, a steady signal is never cut and keeps it where it is.
TEST_P (ANearlyLateWriter, GrowsTheReaderOnlyInsideSilence)
{
    const auto speech = GetParam();
    runOnTime (sampleRate / 4);
    const auto from = heard.size();
    runNearlyLate (2 * sampleRate, speech);

    const auto hearing = listenToSpeech (heard, from);
    EXPECT_TRUE (hearing.whole);
    EXPECT_EQ (hearing.signalCuts, 0);

    if (speech)
    {
        EXPECT_GE (reader->getInputLatencyInSamples(), startingLatency + cycle);
        EXPECT_GE (readerEntry().latencyGrowths, 1u);
    }
    else
    {
        EXPECT_EQ (reader->getInputLatencyInSamples(), startingLatency);
        EXPECT_EQ (readerEntry().latencyGrowths, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P (Signals, ANearlyLateWriter, ::testing::Values (true, false),
                          [] (const auto& row) { return std::string (row.param ? "Speech" : "SteadySignal"); });

class FixedLatencyReaderTest : public AdaptiveReaderTest
{
protected:
    FixedLatencyReaderTest() { fixedLatency = 1024; }
};

// A device installed with a fixed latency keeps it: a writer late by less is heard whole, one
// late by more leaves the ring's stale audio, and the latency never moves.
TEST_F (FixedLatencyReaderTest, KeepsItsLatencyThroughAnyLateness)
{
    runOnTime (sampleRate);
    auto from = heard.size();
    stallWriter (768);
    runOnTime (sampleRate / 2);
    EXPECT_TRUE (listen (heard, from).inOrder) << "within the latency";

    from = heard.size();
    stallWriter (1920);
    runOnTime (sampleRate / 2);
    EXPECT_FALSE (listen (heard, from).inOrder) << "past the latency: the ring's last lap";

    EXPECT_EQ (reader->getInputLatencyInSamples(), 1024);
    EXPECT_EQ (readerEntry().latencyGrowths, 0u);
}
} // namespace
