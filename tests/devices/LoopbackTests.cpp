/*
 * Checks what a reader gets back from a virtual device that another client writes. Several tests
 * give each frame a value made from its timeline position and channel; InputCheck works out from
 * the manual clock which position each input frame holds and compares it with the test's expected
 * function. The ones about silence and yielding use constants, and the real-clock test a running
 * counter. The ring keeps its content after a writer stops, so what was written earlier in a test
 * still matters.
 */
#include "DeviceTestSupport.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr int ringFrames = VirtualDeviceFormat::ringFrames;

// Writes each frame's own timeline position into every enabled channel.
TestClient::Cycle writePositions()
{
    return [] (const float* const*, int, float* const* outputs, int numOutputs, int numFrames) {
        // The clock position during a cycle is that cycle's deadline, and its output begins there.
        // With a buffer of 256 started at 0, the first cycle writes frames 256 to 511 and the next
        // 512 to 767, without a gap.
        const auto deadline = VirtualDevices::manualClockPosition();

        for (int channel = 0; channel < numOutputs; ++channel)
            for (int frame = 0; frame < numFrames; ++frame)
                outputs[channel][frame] = positionSample (deadline + frame, channel);
    };
}

TestClient::Cycle writeConstant (float value)
{
    return [value] (const float* const*, int, float* const* outputs, int numOutputs, int numFrames) {
        for (int channel = 0; channel < numOutputs; ++channel)
            std::fill_n (outputs[channel], numFrames, value);
    };
}

// Compares every input frame with what the timeline rule says it must hold.
struct InputCheck
{
    std::function<float (juce::int64 position, int channel)> expected;
    int checked = 0, mismatches = 0;
    juce::String firstMismatch;

    TestClient::Cycle reader()
    {
        // The lambda keeps a pointer to this object, so the InputCheck must stay in place and
        // outlive the client that runs it.
        return [this] (const float* const* inputs, int numInputs, float* const*, int, int numFrames) {
            // Input ends at the loopback latency before the deadline: at clock position P with
            // latency L and 64 frames, the buffer holds positions P - 64 - L to P - L - 1.
            const auto first = VirtualDevices::manualClockPosition() - numFrames - VirtualDevices::loopbackLatencyFrames();

            for (int channel = 0; channel < numInputs; ++channel)
            {
                for (int frame = 0; frame < numFrames; ++frame)
                {
                    const auto wanted = expected (first + frame, channel);
                    ++checked;

                    // mismatches++ runs only on a difference, and being 0 before the first one it
                    // lets just that one write the text.
                    if (inputs[channel][frame] != wanted && mismatches++ == 0)
                        firstMismatch << "position " << (first + frame) << " channel " << channel << ": read "
                                      << inputs[channel][frame] << ", expected " << wanted;
                }
            }
        };
    }
};

void advanceInSteps (int totalFrames, int step = 1000)
{
    // The last step is cut to fit: 4096 frames in steps of 1000 are four steps and one of 96. As
    // 1000 is no multiple of the buffer sizes used here, cycles fall due inside the steps and not
    // just at their ends.
    for (int done = 0; done < totalFrames; done += step)
        VirtualDevices::advanceManualClock (juce::jmin (step, totalFrames - done));
}

struct BufferSizes
{
    int writer, reader;
};

void PrintTo (const BufferSizes& sizes, std::ostream* stream)
{
    *stream << "writer " << sizes.writer << ", reader " << sizes.reader;
}

class LoopbackAtBufferSizes : public ManualDevicesTest, public ::testing::WithParamInterface<BufferSizes>
{};

TEST_P (LoopbackAtBufferSizes, InputHoldsEveryWrittenFrameBitExactAtTheDocumentedLatency)
{
    const auto sizes = GetParam();
    const auto start = VirtualDevices::manualClockPosition();
    // The writer's first cycle comes one buffer after the start and writes from there on, so
    // anything earlier must read as silence.
    const auto firstWritten = start + sizes.writer;

    InputCheck check;
    check.expected = [firstWritten] (juce::int64 position, int channel) {
        return position >= firstWritten ? positionSample (position, channel) : 0.0f;
    };

    TestClient writer (writePositions()), reader (check.reader());
    auto writing = openDevice ("To BM", {}, sizes.writer);
    auto reading = openDevice ({}, "To BM", sizes.reader);
    writing->start (&writer);
    reading->start (&reader);

    const int totalFrames = 3 * ringFrames;
    advanceInSteps (totalFrames);

    EXPECT_EQ (check.mismatches, 0) << check.firstMismatch;
    // Two channels times the frames of whole reader cycles: the division drops a last part that
    // does not fill a buffer. It also proves that the reader ran at all.
    EXPECT_EQ (check.checked, 2 * (totalFrames / sizes.reader) * sizes.reader);
}

INSTANTIATE_TEST_SUITE_P (WriterAndReaderSizes, LoopbackAtBufferSizes,
                          ::testing::Values (BufferSizes { 64, 64 }, BufferSizes { 256, 1024 }, BufferSizes { 1024, 256 },
                                             BufferSizes { 16, 2048 }, BufferSizes { 2048, 16 }, BufferSizes { 96, 160 }));

TEST_F (ManualDevicesTest, TwoReadersOfOneDeviceBothGetTheWriterAudio)
{
    const auto firstWritten = VirtualDevices::manualClockPosition() + 512;
    InputCheck small, large;
    small.expected = large.expected = [firstWritten] (juce::int64 position, int channel) {
        return position >= firstWritten ? positionSample (position, channel) : 0.0f;
    };

    TestClient writer (writePositions()), smallReader (small.reader()), largeReader (large.reader());
    auto writing = openDevice ("From BM", {}, 512);
    auto readingSmall = openDevice ({}, "From BM", 128);
    auto readingLarge = openDevice ("From BM", "From BM", 2048);
    writing->start (&writer);
    readingSmall->start (&smallReader);
    readingLarge->start (&largeReader);

    advanceInSteps (ringFrames * 2);

    EXPECT_EQ (small.mismatches, 0) << small.firstMismatch;
    EXPECT_EQ (large.mismatches, 0) << large.firstMismatch;
    EXPECT_GT (small.checked, 0);
    EXPECT_GT (large.checked, 0);
}

TEST_F (ManualDevicesTest, AClientThatLeavesItsOutputsUntouchedDoesNotOverwriteAnotherClient)
{
    const auto firstWritten = VirtualDevices::manualClockPosition() + 256;
    InputCheck check;
    check.expected = [firstWritten] (juce::int64 position, int channel) {
        return position >= firstWritten ? positionSample (position, channel) : 0.0f;
    };

    // The second client, like a receive plug-in, opens both sides and never writes.
    TestClient writer (writePositions()), silent, reader (check.reader());
    auto writing = openDevice ("From BM", {}, 256);
    auto notWriting = openDevice ("From BM", "From BM", 256);
    auto reading = openDevice ({}, "From BM", 256);
    writing->start (&writer);
    notWriting->start (&silent);
    reading->start (&reader);

    advanceInSteps (ringFrames);

    EXPECT_EQ (check.mismatches, 0) << check.firstMismatch;
    // Without cycles of the silent client the check above would prove nothing.
    EXPECT_GT (silent.cycles.load(), 0);
}

TEST_F (ManualDevicesTest, AChannelTheWriterDidNotEnableKeepsTheRingContent)
{
    TestClient steady (writeConstant (0.25f));
    auto stereo = openDevice ("To BM Talkback", {}, 1024);
    stereo->start (&steady);
    // More than one full lap, so both channels hold 0.25 in the whole ring before the mono writer
    // begins.
    advanceInSteps (ringFrames + 1024);
    stereo->close();

    const auto firstWritten = VirtualDevices::manualClockPosition() + 64;
    InputCheck check;
    // The mono writer's mask, 0b01, leaves channel 1 out, so that channel must keep 0.25
    // throughout, while channel 0 changes over at the first written frame.
    check.expected = [firstWritten] (juce::int64 position, int channel) {
        if (channel == 1 || position < firstWritten)
            return 0.25f;

        return positionSample (position, 0);
    };

    TestClient monoWriter (writePositions()), reader (check.reader());
    auto mono = openDevice ("To BM Talkback", {}, 64, 0b01);
    auto reading = openDevice ({}, "To BM Talkback", 64);
    mono->start (&monoWriter);
    reading->start (&reader);
    advanceInSteps (4096);

    EXPECT_EQ (check.mismatches, 0) << check.firstMismatch;
}

TEST_F (ManualDevicesTest, AfterTheWriterStopsItsLastRingOfAudioRepeats)
{
    constexpr int bufferSize = 256;
    const auto start = VirtualDevices::manualClockPosition();
    const auto firstWritten = start + bufferSize;
    const int writtenCycles = 100;
    // Cycle 100 has its deadline at start + 25600 and writes 256 frames from there, so the last
    // one is start + 25855.
    const auto lastWritten = start + (writtenCycles + 1) * bufferSize - 1;

    InputCheck check;
    // The division rounds up to whole laps: one frame past lastWritten goes back one lap, and so
    // does lastWritten + ringFrames, which lands on lastWritten itself; one frame more goes back
    // two. A result before firstWritten is silence.
    check.expected = [&] (juce::int64 position, int channel) {
        // Past the last written frame the ring still holds the frame one or more laps back.
        if (position > lastWritten)
            position -= ringFrames * ((position - lastWritten + ringFrames - 1) / ringFrames);

        return position >= firstWritten ? positionSample (position, channel) : 0.0f;
    };

    TestClient writer (writePositions()), reader (check.reader());
    auto writing = openDevice ("To BM", {}, bufferSize);
    auto reading = openDevice ({}, "To BM", bufferSize);
    writing->start (&writer);
    reading->start (&reader);

    advanceInSteps (writtenCycles * bufferSize);
    writing->stop();
    ASSERT_EQ (writer.cycles.load(), writtenCycles);
    advanceInSteps (3 * ringFrames);

    EXPECT_EQ (check.mismatches, 0) << check.firstMismatch;
}

TEST_F (ManualDevicesTest, HalfASecondOfSilenceClearsTheWholeRing)
{
    TestClient writer (writeConstant (0.5f));
    auto writing = openDevice ("To BM Talkback", {}, 512);
    writing->start (&writer);
    advanceInSteps (ringFrames);
    writing->close();

    TestClient flusher (writeConstant (0.0f));
    auto flushing = openDevice ("To BM Talkback", "To BM Talkback", 1024);
    flushing->start (&flusher);
    // 24000 frames at 48000 Hz: 23 whole cycles of 1024 write 23552 frames of zeros, and the ring
    // must be no longer than that to come out clear.
    advanceInSteps (VirtualDeviceFormat::sampleRate / 2);
    flushing->close();

    InputCheck check;
    check.expected = [] (juce::int64, int) { return 0.0f; };
    TestClient reader (check.reader());
    auto reading = openDevice ({}, "To BM Talkback", 2048);
    reading->start (&reader);
    advanceInSteps (2 * ringFrames);

    EXPECT_EQ (check.mismatches, 0) << check.firstMismatch;
    EXPECT_GE (check.checked, 2 * ringFrames);
}

// A flusher's device yields: while another client writes the device (not one that only has its
// output open), it writes nothing over it; a tenth of a second after the writer stopped it
// clears what the writer left.
TEST_F (ManualDevicesTest, AYieldingWriterWritesOnlyWhileNoOtherClientWrites)
{
    constexpr int block = 512;
    TestClient writer (writeConstant (0.5f)), openButSilent, flusher (writeConstant (0.0f));
    std::atomic<float> lastHeard { -1.0f };
    TestClient listener ([&] (const float* const* inputs, int numInputs, float* const*, int, int numFrames) {
        if (numInputs > 0)
            lastHeard = inputs[0][numFrames - 1];
    });

    auto writing = openDevice ("To BM Talkback", {}, block);
    auto notWriting = openDevice ("To BM Talkback", "To BM Talkback", block);
    auto listening = openDevice ({}, "To BM Talkback", block);
    writing->start (&writer);
    notWriting->start (&openButSilent);
    listening->start (&listener);
    advanceInSteps (ringFrames, block);

    // The setting applies to the device opened while it is on; it is turned off again at once so
    // that devices opened later do not yield.
    VirtualDevices::setYieldingToWriters (true);
    auto flushing = openDevice ("To BM Talkback", "To BM Talkback", 1024);
    VirtualDevices::setYieldingToWriters (false);
    ASSERT_NE (flushing, nullptr);
    flushing->start (&flusher);

    // Over a live writer: nothing written.
    for (int step = 0; step < 40; ++step)
    {
        // The flusher's 1024 frames span two steps, so 40 steps give it 20 cycles in which it must
        // hold back.
        advanceInSteps (block, block);
        ASSERT_EQ (lastHeard.load(), 0.5f) << "step " << step;
    }

    // The writer stopped; what it left repeats until the flusher takes over.
    writing->close();
    // A tenth of a second, 4800 frames, for the flusher to take over, then one lap for its zeros
    // to cover the ring.
    advanceInSteps (VirtualDeviceFormat::sampleRate / 10 + ringFrames, block);
    EXPECT_EQ (lastHeard.load(), 0.0f) << "the flusher cleared the ring once nobody else wrote";
    EXPECT_GT (openButSilent.cycles.load(), 0) << "a client that writes nothing does not hold the flusher back";
}

// On the real clock, in one process: a counter written frame by frame comes back without a
// loss or a repeat. The reader's latency adapts: a silence comes only where it found itself late
// and grew, and on a machine that kept time there is none.
TEST_F (RealClockDevicesTest, ACounterComesBackWithoutLossOrRepeat)
{
    // Counting starts at 1 so that 0 can only mean silence. A float holds whole numbers exactly up
    // to 16777216, far above the 48000 frames collected here.
    std::atomic<int> next { 1 };
    TestClient writer ([&next] (const float* const*, int, float* const* outputs, int numOutputs, int numFrames) {
        for (int frame = 0; frame < numFrames; ++frame)
        {
            const auto value = float (next++);

            for (int channel = 0; channel < numOutputs; ++channel)
                outputs[channel][frame] = value;
        }
    });

    std::vector<float> received (size_t (VirtualDeviceFormat::sampleRate), 0.0f);
    std::atomic<size_t> receivedFrames { 0 };
    TestClient reader ([&] (const float* const* inputs, int, float* const*, int, int numFrames) {
        for (int frame = 0; frame < numFrames && receivedFrames < received.size(); ++frame)
            received[receivedFrames++] = inputs[0][frame];
    });

    auto writing = openDevice ("To BM", {}, 64);
    auto reading = openDevice ({}, "To BM", 256);
    writing->start (&writer);
    reading->start (&reader);

    while (receivedFrames.load() < received.size())
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    // Read while both devices are still open, because clientsOf() lists a client only as long as
    // it is.
    const auto lateCycles = writing->getXRunCount() + reading->getXRunCount();
    uint32_t growths = 0;

    for (auto& client : VirtualDevices::clientsOf ("To BM"))
        growths += client.latencyGrowths;

    // Both stop before received is examined, so that no cycle is still at work on it.
    reading->stop();
    writing->stop();

    const auto firstSignal = std::find_if (received.begin(), received.end(), [] (float sample) { return sample != 0.0f; });
    ASSERT_NE (firstSignal, received.end());
    ASSERT_LT (std::distance (received.begin(), firstSignal), VirtualDeviceFormat::sampleRate / 4);

    // A run of zeros counts as one silence and leaves last alone, so 5, 6, 0, 0, 7 is one silence
    // and no break, while 5, 6, 8 is one break.
    int breaks = 0, silences = 0;
    auto last = *firstSignal;

    for (auto sample = firstSignal + 1; sample != received.end(); ++sample)
    {
        if (*sample == 0.0f)
        {
            silences += *(sample - 1) != 0.0f ? 1 : 0;
            continue;
        }

        breaks += *sample != last + 1.0f ? 1 : 0;
        last = *sample;
    }

    EXPECT_EQ (breaks, 0);
    // Each latency growth allows one silence at most; with no late cycle on either device even
    // that is not accepted.
    EXPECT_LE (silences, (int) growths);

    if (lateCycles == 0)
    {
        EXPECT_EQ (silences, 0);
    }
}
} // namespace
