/*
 * Runs the bmdev command line program against the virtual devices and checks its exit status, its
 * messages, the WAV files it writes and the clients listed for each device. The audio tests start
 * commands in the background, wait until they are listed as clients, play or stop something, and
 * then read the recording back from the test's folder. Seeded noise makes a recording comparable
 * sample by sample, and exact zero stands for silence. The remaining tests go through tables of
 * commands, or damage a device first and check what bmdev says about it.
 */
#include "BmdevTest.h"
#include "ChildProgram.h"
#include "DeviceTestSupport.h"
#include "SegmentDamage.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <csignal>
#include <thread>

namespace
{
constexpr int sampleRate = VirtualDeviceFormat::sampleRate;

// The same seed gives the same samples, evenly spread from -level to +level. Noise does not
// resemble a shifted copy of itself, so findOffset gets one clear peak and a lost or repeated
// frame shows as a run of differences. A sample of exactly zero is very unlikely, which lets tests
// read zeros as silence.
juce::AudioBuffer<float> noise (int frames, juce::int64 seed, float level = 0.5f)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (2, frames);

    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < frames; ++frame)
            audio.setSample (channel, frame, (random.nextFloat() * 2.0f - 1.0f) * level);

    return audio;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    // JUCE's FileOutputStream appends to a file that exists, so an old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk());
    juce::WavAudioFormat wav;
    // 32 bits means float samples in JUCE's WAV writer, so the values reach the file unrounded and
    // can be compared exactly later.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream from here on. Released only after the null check, since a failed
    // createWriterFor leaves the stream with its caller.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

// The file as written by bmdev record: two channels of 32-bit float at 48 kHz.
juce::AudioBuffer<float> readRecording (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader owns the input stream; the true has it deleted even if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
    {
        // ASSERT macros only work in functions returning void, so a failure is recorded here and
        // the caller goes on with an empty buffer.
        ADD_FAILURE() << "not a WAV file: " << file.getFullPathName();
        return {};
    }

    EXPECT_EQ (reader->sampleRate, sampleRate);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);

    juce::AudioBuffer<float> audio (2, int (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

// Where the signal starts in the recording: the lag of the highest cross-correlation
// between the signal's first frames and the recording.
int findOffset (const juce::AudioBuffer<float>& recording, const juce::AudioBuffer<float>& signal, int longestLag)
{
    // Only the first channel is used, and the signal must have at least this many frames. For
    // noise at level 0.5 the matching lag sums to about 2048 / 12 = 170, while other lags scatter
    // around zero by about 4, so the peak cannot be mistaken.
    constexpr int window = 2048;
    const auto* recorded = recording.getReadPointer (0);
    const auto* played = signal.getReadPointer (0);
    // Remains -1 when the recording is shorter than the window or no lag has a positive sum, as in
    // a silent recording. Callers check for that before using it as an index.
    int bestLag = -1;
    double best = 0.0;

    // The second bound keeps the window inside the recording. For the 297600 frames of a 6.2 s
    // recording and a longest lag of 48000, the first bound decides.
    for (int lag = 0; lag <= juce::jmin (longestLag, recording.getNumSamples() - window); ++lag)
    {
        double sum = 0.0;

        for (int frame = 0; frame < window; ++frame)
            sum += double (recorded[lag + frame]) * played[frame];

        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }

    return bestLag;
}

// Frames, from the offset on, where the recording differs from the signal.
int countDifferences (const juce::AudioBuffer<float>& recording, int offset, const juce::AudioBuffer<float>& signal, int frames)
{
    int differences = 0;

    // Compares for exact equality, channel by channel, so a frame wrong in both channels adds two.
    // The caller keeps offset + frames within the recording.
    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < frames; ++frame)
            differences += recording.getSample (channel, offset + frame) != signal.getSample (channel, frame) ? 1 : 0;

    return differences;
}

void waitForClients (const juce::String& device, size_t count)
{
    // Looks every 10 ms for about five seconds. It waits for exactly this count, so a client too
    // many also fails.
    for (int attempt = 0; attempt < 500 && VirtualDevices::clientsOf (device).size() != count; ++attempt)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ (VirtualDevices::clientsOf (device).size(), count) << device;
}

TEST_F (BmdevTest, APlayedSignalIsRecordedByAnotherProcessWithoutGapOrRepeat)
{
    // An adaptive reader may add silence or drop silent frames as its latency moves, which would
    // shift the recording against the signal. A fixed latency keeps one offset valid throughout.
    useFixedLatency ({ "To BM" });
    // The product comes before the division to stay in whole frames: 48000 * 26 / 5 = 249600.
    const auto signal = noise (sampleRate * 26 / 5, 1); // 5.2 s
    writeWav (folder.getChildFile ("signal.wav"), signal);

    // The recorder starts first and runs one second longer than the signal, which leaves that
    // second for the player to start up.
    auto recorder = startInBackground ({ "record", "To BM", path ("recording.wav"), "--seconds", "6.2" });
    waitForClients ("To BM", 1);
    // The name is given in lower case on purpose: bmdev has to find "To BM" all the same.
    const auto played = bmdev ({ "play", "to bm", path ("signal.wav") });
    ASSERT_EQ (played.exitStatus, 0) << played.errors;
    ASSERT_EQ (recorder->waitForExit(), 0) << recorder->errors();

    const auto recording = readRecording (folder.getChildFile ("recording.wav"));
    ASSERT_EQ (recording.getNumSamples(), sampleRate * 31 / 5);

    const auto offset = findOffset (recording, signal, sampleRate);
    ASSERT_GE (offset, 0);
    // The longest lag searched, 48000, leaves 297600 - 48000 = 249600 frames, so the whole signal
    // is compared wherever it is found.
    const auto compared = juce::jmin (signal.getNumSamples(), recording.getNumSamples() - offset);

    EXPECT_GE (compared, 5 * sampleRate);
    EXPECT_EQ (countDifferences (recording, offset, signal, compared), 0) << "offset " << offset;
}

float peakOf (const juce::AudioBuffer<float>& audio)
{
    // The largest absolute sample of both channels, so it is 0.0f only if every sample is zero.
    return audio.getMagnitude (0, audio.getNumSamples());
}

// How a writer of a device stops: on its own at the end of its file, or by a signal.
struct WriterStop
{
    const char* command;
    int signal; // 0: the writer ends on its own
    const char* name;
};

// Lets GoogleTest show a parameter by its name instead of as raw bytes.
void PrintTo (const WriterStop& stop, std::ostream* stream)
{
    *stream << stop.name;
}

class BmdevWriterStop : public BmdevTest, public ::testing::WithParamInterface<WriterStop>
{};

// A device keeps its last audio until something overwrites it: a writer that stops must leave
// silence behind, or every reader hears its last third of a second again and again.
TEST_P (BmdevWriterStop, LeavesSilenceInTheDevice)
{
    const auto& stop = GetParam();
    const auto isLoop = juce::String (stop.command) == "loop";
    // The device that the stopping program writes, and so the one to be checked for silence: a
    // player writes "From BM", the loop writes "To BM".
    const auto written = isLoop ? "To BM" : "From BM";
    // Six seconds keep a writer busy until its signal comes; the half-second file is for the
    // player that ends by itself.
    writeWav (folder.getChildFile ("long.wav"), noise (sampleRate * 6, 2));
    writeWav (folder.getChildFile ("short.wav"), noise (sampleRate / 2, 3));

    // The loop carries what a player writes into "From BM" on into "To BM".
    std::unique_ptr<ChildProgram> source;

    if (isLoop)
        source = startInBackground ({ "play", "From BM", path ("long.wav") });

    auto writer =
        startInBackground (isLoop ? juce::StringArray { "loop", "From BM", "To BM" }
                                  : juce::StringArray { "play", "From BM", path (stop.signal == 0 ? "short.wav" : "long.wav") });
    waitForClients (written, 1);
    // Must stay shorter than short.wav's half second, so that the recording below still meets a
    // player that is playing.
    std::this_thread::sleep_for (std::chrono::milliseconds (400));

    const auto heard = bmdev ({ "record", written, path ("before.wav"), "--seconds", "0.2" });
    ASSERT_EQ (heard.exitStatus, 0) << heard.errors;
    // Without proof that the writer was heard, silence afterwards would show nothing.
    ASSERT_GT (peakOf (readRecording (folder.getChildFile ("before.wav"))), 0.1f) << "the writer wrote nothing";

    if (stop.signal != 0)
        writer->signal (stop.signal);

    // Status 0 for the signals too: a stop by SIGINT, SIGTERM or SIGHUP has to be handled as an
    // ordinary end, not kill the process.
    ASSERT_EQ (writer->waitForExit (10000), 0) << writer->errors();
    EXPECT_TRUE (VirtualDevices::clientsOf (written).empty());

    // One second is about three times what the device holds, so audio left anywhere in it would
    // come round within the recording.
    const auto after = bmdev ({ "record", written, path ("after.wav"), "--seconds", "1" });
    ASSERT_EQ (after.exitStatus, 0) << after.errors;
    EXPECT_EQ (peakOf (readRecording (folder.getChildFile ("after.wav"))), 0.0f);

    if (source != nullptr)
    {
        // The source is stopped last, so that the loop is signalled while it still has audio to
        // carry.
        source->interrupt();
        EXPECT_EQ (source->waitForExit(), 0);
    }
}

// The third field becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (Writers, BmdevWriterStop,
                          ::testing::Values (WriterStop { "play", 0, "PlayAtTheEndOfItsFile" },
                                             WriterStop { "play", SIGINT, "PlayOnCtrlC" },
                                             WriterStop { "play", SIGTERM, "PlayOnSigterm" },
                                             WriterStop { "play", SIGHUP, "PlayWhenItsTerminalCloses" },
                                             WriterStop { "loop", SIGINT, "LoopOnCtrlC" },
                                             WriterStop { "loop", SIGTERM, "LoopOnSigterm" }),
                          [] (const ::testing::TestParamInfo<WriterStop>& stop) { return std::string (stop.param.name); });

#ifdef BM_SOAK_COMPANION
// The soak's companion plays its tone for as long as asked; the device is silent after it.
TEST_F (BmdevTest, TheSoakCompanionsPlayerLeavesSilenceInTheDevice)
{
    ChildProgram player ({ BM_SOAK_COMPANION, "play", "From BM", "500", "1" }, {}, folder);
    waitForClients ("From BM", 1);
    const auto heard = bmdev ({ "record", "From BM", path ("tone.wav"), "--seconds", "0.2" });
    ASSERT_EQ (heard.exitStatus, 0) << heard.errors;
    ASSERT_GT (peakOf (readRecording (folder.getChildFile ("tone.wav"))), 0.1f) << "the player wrote nothing";

    // No signal is sent: the player has to end by itself within ten seconds and leave silence as
    // it does.
    ASSERT_EQ (player.waitForExit (10000), 0) << player.output();
    const auto after = bmdev ({ "record", "From BM", path ("after.wav"), "--seconds", "1" });
    ASSERT_EQ (after.exitStatus, 0) << after.errors;
    EXPECT_EQ (peakOf (readRecording (folder.getChildFile ("after.wav"))), 0.0f);
}
#endif

// The silence a stopping writer leaves does not cover another program still writing the device.
TEST_F (BmdevTest, AStoppingWriterLeavesAnotherWritersAudioAlone)
{
    writeWav (folder.getChildFile ("long.wav"), noise (sampleRate * 6, 4));
    auto staying = startInBackground ({ "play", "To BM Talkback", path ("long.wav") });
    auto stopping = startInBackground ({ "play", "To BM Talkback", path ("long.wav") });
    waitForClients ("To BM Talkback", 2);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    stopping->interrupt();
    // Started before waiting for the stopping player's exit, so that the recording covers the time
    // in which that player ends.
    auto recorder = startInBackground ({ "record", "To BM Talkback", path ("during.wav"), "--seconds", "0.6" });
    ASSERT_EQ (stopping->waitForExit (10000), 0) << stopping->errors();
    ASSERT_EQ (recorder->waitForExit(), 0) << recorder->errors();
    staying->interrupt();
    EXPECT_EQ (staying->waitForExit (10000), 0);

    // The staying player's noise throughout: not one sample of silence.
    const auto recording = readRecording (folder.getChildFile ("during.wav"));
    ASSERT_EQ (recording.getNumSamples(), sampleRate * 3 / 5);
    // One zero sample in the first channel is enough to fail, which is fair because the noise
    // practically never holds one.
    int silent = 0;

    for (int frame = 0; frame < recording.getNumSamples(); ++frame)
        silent += recording.getSample (0, frame) == 0.0f ? 1 : 0;

    EXPECT_EQ (silent, 0);
}

TEST_F (BmdevTest, LoopCarriesOneDeviceIntoAnother)
{
    // The signal passes two readers here, the loop's on "From BM" and the recorder's on "To BM",
    // and either could shift it if its latency adapted.
    useFixedLatency ({ "From BM", "To BM" });
    const auto signal = noise (sampleRate, 3);
    writeWav (folder.getChildFile ("signal.wav"), signal);

    auto looper = startInBackground ({ "loop", "From BM", "To BM" });
    auto recorder = startInBackground ({ "record", "To BM", path ("looped.wav"), "--seconds", "2" });
    waitForClients ("From BM", 1);
    // The loop's writing side and the recorder. Playing before both are there could lose the start
    // of the signal, which findOffset searches for.
    waitForClients ("To BM", 2);
    ASSERT_EQ (bmdev ({ "play", "From BM", path ("signal.wav") }).exitStatus, 0);
    ASSERT_EQ (recorder->waitForExit(), 0) << recorder->errors();
    looper->interrupt();
    EXPECT_EQ (looper->waitForExit(), 0) << looper->errors();

    const auto recording = readRecording (folder.getChildFile ("looped.wav"));
    const auto offset = findOffset (recording, signal, sampleRate);
    ASSERT_GE (offset, 0);
    // Guards the comparison against running past the end of the recording. A full two seconds,
    // 96000 frames, still hold the whole signal after the longest lag of 48000.
    const auto compared = juce::jmin (signal.getNumSamples(), recording.getNumSamples() - offset);

    EXPECT_GE (compared, sampleRate / 2);
    EXPECT_EQ (countDifferences (recording, offset, signal, compared), 0);
}

TEST_F (BmdevTest, CtrlCEndsARecordingCleanlyAndFinishesTheFile)
{
    // No --seconds, so only the interrupt can end it.
    auto recorder = startInBackground ({ "record", "From BM Talkback", path ("interrupted.wav") });
    waitForClients ("From BM Talkback", 1);
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    recorder->interrupt();

    EXPECT_EQ (recorder->waitForExit(), 0) << recorder->errors();
    EXPECT_TRUE (recorder->output().contains ("Recorded")) << recorder->output();
    // Half a second was allowed and only a quarter is asked for, which leaves room for a slow
    // start. Nobody writes the device, so the length counts and not the content; reading it back
    // also shows that the WAV header was completed.
    EXPECT_GT (readRecording (folder.getChildFile ("interrupted.wav")).getNumSamples(), sampleRate / 4);
    EXPECT_TRUE (VirtualDevices::clientsOf ("From BM Talkback").empty());
}

TEST_F (BmdevTest, UninstallStopsARunningRecordingWithTheRemovalText)
{
    auto recorder = startInBackground ({ "record", "To BM Talkback", path ("removed.wav") });
    waitForClients ("To BM Talkback", 1);

    const auto removal = bmdev ({ "uninstall", "To BM Talkback" });
    EXPECT_EQ (removal.exitStatus, 0) << removal.errors;

    // The recording has no end of its own, so exiting within five seconds shows that it noticed
    // the removal. Status 1 sets this apart from an interrupt, which gives 0.
    EXPECT_EQ (recorder->waitForExit (5000), 1);
    EXPECT_TRUE (recorder->errors().contains ("The virtual device \"To BM Talkback\" was removed.")) << recorder->errors();
    // What was recorded up to the removal must still be a readable file.
    EXPECT_EQ (readRecording (folder.getChildFile ("removed.wav")).getNumChannels(), 2);
}

TEST_F (BmdevTest, MeterShowsThePeakLevelInDecibels)
{
    juce::AudioBuffer<float> halfScale (2, sampleRate * 3);
    halfScale.clear();

    // Single-sample peaks 100 frames apart, about 2 ms, so that any stretch of 100 frames holds
    // one. 0.5 is 20 * log10 (0.5) = -6.0 dB and 0.1 is -20 dB; the negative peak on the right
    // checks that the meter goes by absolute value, and the different levels that it keeps the
    // channels apart.
    for (int frame = 0; frame < halfScale.getNumSamples(); frame += 100)
        halfScale.setSample (0, frame, 0.5f), halfScale.setSample (1, frame, -0.1f);

    writeWav (folder.getChildFile ("peaks.wav"), halfScale);
    auto player = startInBackground ({ "play", "To BM", path ("peaks.wav") });
    waitForClients ("To BM", 1);

    auto meter = startInBackground ({ "meter", "To BM" });
    // Well within the three seconds of the file, so the player is still running while the meter
    // reads.
    std::this_thread::sleep_for (std::chrono::milliseconds (700));
    meter->interrupt();
    player->interrupt();

    EXPECT_EQ (meter->waitForExit(), 0) << meter->errors();
    EXPECT_EQ (player->waitForExit(), 0) << player->errors();
    EXPECT_TRUE (meter->output().contains ("L   -6.0 dB")) << meter->output();
    EXPECT_TRUE (meter->output().contains ("R  -20.0 dB")) << meter->output();
}

TEST_F (BmdevTest, InstallUninstallAndListWorkInTheTestNamespace)
{
    struct Step
    {
        juce::StringArray arguments;
        int exitStatus;
        // Looked for in standard output and standard error together, so a row does not say which
        // of them carries it.
        juce::String saying;
        juce::StringArray installedAfter;
    };

    // The rows are one sequence: each starts from the devices the row before left installed, so
    // moving or removing one changes what later rows must expect. Status 2 stands for arguments
    // that cannot be right, such as an unknown device or a latency of 32 frames, and 1 for a
    // proper command that cannot be carried out, such as uninstalling a device that is not there.
    // Installing a device again with another latency gives 0 and names uninstalling as the way to
    // change it.
    const Step steps[] = {
        { { "uninstall" }, 0, "Removed: From BM Talkback", {} },
        { { "uninstall" }, 0, "No virtual device is installed.", {} },
        { { "list" }, 0, "To BM Talkback: not installed", {} },
        { { "install", "to bm" }, 0, "Installed: To BM", { "To BM" } },
        { { "install" }, 0, "Already installed: To BM", VirtualDevices::allNames() },
        { { "list" }, 0, "Namespace: " + testNamespace(), VirtualDevices::allNames() },
        { { "list" }, 0, "From BM: installed, adaptive loopback latency, 0 clients", VirtualDevices::allNames() },
        { { "uninstall", "From BM", "To BM" }, 0, "Removed: To BM", { "From BM Talkback", "To BM Talkback" } },
        { { "install", "--latency", "1024", "to bm" },
          0,
          "Installed: To BM (loopback latency 1024 frames)",
          { "From BM Talkback", "To BM Talkback", "To BM" } },
        { { "list" }, 0, "To BM: installed, loopback latency 1024 frames", { "From BM Talkback", "To BM Talkback", "To BM" } },
        { { "install", "--latency", "4096", "to bm" },
          0,
          "to change its latency or clock: bmdev uninstall \"To BM\"",
          { "From BM Talkback", "To BM Talkback", "To BM" } },
        { { "install", "--latency", "32", "From BM" },
          2,
          "A loopback latency of 32 frames is not possible: from 64 to 6144 frames.",
          { "From BM Talkback", "To BM Talkback", "To BM" } },
        { { "install", "--latency", "many" },
          2,
          "--latency needs a whole number of frames",
          { "From BM Talkback", "To BM Talkback", "To BM" } },
        { { "uninstall", "To BM" }, 0, "Removed: To BM", { "From BM Talkback", "To BM Talkback" } },
        { { "install", "--clock-ppm", "-1000", "to bm" },
          0,
          "Installed: To BM (adaptive loopback latency, clock -1000 ppm)",
          { "From BM Talkback", "To BM Talkback", "To BM" } },
        { { "list" },
          0,
          "To BM: installed, adaptive loopback latency, clock -1000 ppm",
          { "From BM Talkback", "To BM Talkback", "To BM" } },
        { { "install", "--clock-ppm", "+20000", "From BM" },
          2,
          "A clock offset of 20000 ppm is not possible: from -10000 to +10000 ppm.",
          { "From BM Talkback", "To BM Talkback", "To BM" } },
        { { "install", "--clock-ppm", "fast" },
          2,
          "--clock-ppm needs a whole number of parts per million",
          { "From BM Talkback", "To BM Talkback", "To BM" } },
        { { "uninstall", "To BM" }, 0, "Removed: To BM", { "From BM Talkback", "To BM Talkback" } },
        { { "uninstall", "From BM" },
          1,
          "The virtual device \"From BM\" is not installed.",
          { "From BM Talkback", "To BM Talkback" } },
        { { "install", "From" }, 2, "there is no virtual device \"From\"", { "From BM Talkback", "To BM Talkback" } },
        { { "install", "--latency", "0", "From BM" },
          2,
          "A loopback latency of 0 frames is not possible",
          { "From BM Talkback", "To BM Talkback" } },
    };

    for (auto& step : steps)
    {
        const auto result = bmdev (step.arguments);
        const auto context = step.arguments.joinIntoString (" ");

        EXPECT_EQ (result.exitStatus, step.exitStatus) << context;
        EXPECT_TRUE ((result.output + result.errors).contains (step.saying)) << context << ":\n"
                                                                             << result.output << result.errors;
        // Compares the order of the names too, and shows that a refused command installed or
        // removed nothing.
        EXPECT_EQ (VirtualDevices::installedNames(), step.installedAfter) << context;
    }
}

TEST_F (BmdevTest, ListShowsTheProgramsThatHaveADeviceOpen)
{
    // The three seconds are only an upper limit; the interrupt below ends it sooner.
    auto recorder = startInBackground ({ "record", "From BM", path ("listed.wav"), "--seconds", "3" });
    waitForClients ("From BM", 1);

    const auto listing = bmdev ({ "list" });
    recorder->interrupt();

    EXPECT_EQ (listing.exitStatus, 0);
    EXPECT_TRUE (listing.output.contains ("From BM: installed, adaptive loopback latency, 1 client\n")) << listing.output;
    // 256 frames at 48 kHz are 256 / 48000 s = 5.3 ms. The text stops before the number of late
    // cycles, which depends on how busy the machine is.
    EXPECT_TRUE (listing.output.contains ("bmdev (in, 512 frames), latency 5.3 ms (256 frames), grew 0 times, largest 5.3 ms, "
                                          "late cycles "))
        << listing.output;
    EXPECT_EQ (recorder->waitForExit(), 0);
}

// Another program wrote garbage over the table of clients: the listing shows only the slot
// that could be a client, under a printable name, and nothing else of the garbage.
TEST_F (BmdevTest, ListOfACorruptedTableShowsOnlyPlausibleClientsUnderPrintableNames)
{
    for (const auto seed : { 1, 2, 3, 4 })
    {
        SCOPED_TRACE (seed);
        ASSERT_TRUE (SegmentDamage::damage ("To BM", seed));

        const auto listing = bmdev ({ "list" });
        EXPECT_EQ (listing.exitStatus, 0) << listing.errors;

        // Printable ASCII and line ends only. ASSERT stops at the first bad character instead of
        // reporting each one.
        for (auto c : listing.output)
            ASSERT_TRUE (c == '\n' || (c >= 0x20 && c < 0x7f)) << "character " << (int) c << " in " << listing.output;

        EXPECT_TRUE (listing.output.contains ("To BM: installed, adaptive loopback latency, 1 client\n")) << listing.output;
        // A terminal takes an escape character followed by [31m as a switch to red, so unprintable
        // characters of a client's name have to appear as question marks.
        EXPECT_TRUE (listing.output.contains ("?[31mevil??? (in+out, 512 frames)")) << listing.output;
    }
}

// Devices installed by an earlier version are refused with what to do, and replaced by doing it.
TEST_F (BmdevTest, InstallNamesADeviceOfAnEarlierVersionAndTheWayToReplaceIt)
{
    ASSERT_TRUE (SegmentDamage::markEarlierVersion ("To BM"));

    const auto refused = bmdev ({ "install", "To BM" });
    EXPECT_EQ (refused.exitStatus, 1);
    EXPECT_TRUE (refused.errors.contains ("\"To BM\" is installed but not usable")) << refused.errors;
    EXPECT_TRUE (refused.errors.contains ("bmdev uninstall \"To BM\", then install it again")) << refused.errors;

    // Uninstalling has to work on a device that install refuses, or the advice in the message
    // would lead nowhere.
    EXPECT_EQ (bmdev ({ "uninstall", "To BM" }).exitStatus, 0);
    const auto installed = bmdev ({ "install", "To BM" });
    EXPECT_EQ (installed.exitStatus, 0) << installed.errors;
    EXPECT_TRUE (installed.output.contains ("Installed: To BM (adaptive loopback latency)")) << installed.output;
}

struct BadInput
{
    juce::StringArray arguments;
    int exitStatus;
    const char* saying;
};

void PrintTo (const BadInput& input, std::ostream* stream)
{
    *stream << input.arguments.joinIntoString (" ");
}

class BmdevBadInput : public BmdevTest, public ::testing::WithParamInterface<BadInput>
{};

TEST_P (BmdevBadInput, GetsAClearMessageAndANonZeroExitStatus)
{
    // Gives the rows a device that bmdev knows but that is not installed, which is status 1,
    // unlike the unknown "To XX", which is 2.
    ASSERT_TRUE (VirtualDevices::uninstall ("To BM Talkback").wasOk());
    // Exists and has the right ending but no WAV content, as opposed to missing.wav, which is
    // never made.
    folder.getChildFile ("text.wav").replaceWithText ("this is not audio");

    auto arguments = GetParam().arguments;

    // The rows are built outside any test, where the fixture's folder is not at hand, so they hold
    // a placeholder that is filled in on a copy.
    for (auto& argument : arguments)
        argument = argument.replace ("FOLDER", folder.getFullPathName());

    const auto result = bmdev (arguments);

    EXPECT_EQ (result.exitStatus, GetParam().exitStatus);
    EXPECT_TRUE (result.errors.contains (GetParam().saying)) << result.errors;
    // Errors belong on standard error alone, so that a script reading the output never takes a
    // message for a result.
    EXPECT_TRUE (result.output.isEmpty()) << result.output;
}

// Status 2 is for a command that is wrong as typed, 1 for one that fails on the state of devices
// or files. "From BM" and "from bm" count as one device, so the loop refuses them. JACK separates
// client and port names with a colon, so "a:b" cannot be a client's name.
INSTANTIATE_TEST_SUITE_P (
    Commands, BmdevBadInput,
    ::testing::Values (BadInput { {}, 2, "Usage: bmdev COMMAND" },
                       BadInput { { "frobnicate" }, 2, "unknown command \"frobnicate\"" },
                       BadInput { { "record", "To XX", "FOLDER/a.wav" }, 2, "there is no virtual device \"To XX\"" },
                       BadInput { { "record", "To BM Talkback", "FOLDER/a.wav" }, 1, "\"To BM Talkback\" is not installed" },
                       BadInput { { "record", "From BM" }, 2, "wrong arguments" },
                       BadInput { { "record", "From BM", "FOLDER/a.txt" }, 2, "give a file name ending in .wav" },
                       BadInput {
                           { "record", "From BM", "FOLDER/a.wav", "--seconds", "0" }, 2, "--seconds needs a positive number" },
                       BadInput { { "record", "From BM", "FOLDER/a.wav", "--seconds" }, 2, "--seconds needs a positive number" },
                       BadInput { { "record", "From BM", "/no/such/folder/a.wav" }, 1, "cannot write /no/such/folder/a.wav" },
                       BadInput { { "play", "From BM", "FOLDER/missing.wav" }, 1, "there is no such file" },
                       BadInput { { "play", "From BM", "FOLDER/text.wav" }, 1, "is not a WAV file" },
                       BadInput { { "play", "From BM" }, 2, "Usage: bmdev play DEVICE FILE.wav" },
                       BadInput { { "loop", "From BM", "from bm" }, 2, "two different devices" },
                       BadInput { { "loop", "From BM", "To BM Talkback" }, 1, "is not installed" },
                       BadInput { { "meter", "To BM", "--fast" }, 2, "unknown option --fast" },
                       BadInput { { "list", "everything" }, 2, "wrong arguments" },
                       BadInput { { "jack", "--server" }, 2, "--server needs a name" },
                       BadInput { { "jack", "--name", "a:b" }, 2, "--name needs a name" },
                       BadInput { { "jack", "To XX" }, 2, "there is no virtual device \"To XX\"" },
                       BadInput { { "jack", "--period", "64" }, 2, "unknown option --period" }));

// Each command's form stands on a line of its own, its description below it, in lines that fit
// a terminal of 80 columns.
TEST_F (BmdevTest, HelpShowsEachCommandsFormApartFromItsDescription)
{
    const auto help = bmdev ({ "--help" });
    EXPECT_EQ (help.exitStatus, 0);
    const auto lines = juce::StringArray::fromLines (help.output);

    // Compared as whole lines, the two leading spaces included, so a description on the same line
    // as its form would not match.
    const char* const forms[] = {
        "  install [DEVICE...] [--latency FRAMES] [--clock-ppm PPM]",
        "  uninstall [DEVICE...]",
        "  list",
        "  record DEVICE FILE.wav [--seconds N]",
        "  play DEVICE FILE.wav",
        "  loop FROM-DEVICE TO-DEVICE",
        "  meter DEVICE",
        "  jack [DEVICE...] [--server NAME] [--name CLIENT] [--cushion FRAMES]",
        "  --help",
    };

    for (auto* form : forms)
    {
        const auto index = lines.indexOf (form);
        // Has to stop here: with an index of -1, the next check would look at the first line
        // instead.
        ASSERT_GE (index, 0) << form << " in\n" << help.output;
        // Six spaces or more set a description apart from the forms' two. If a form were the last
        // line, JUCE's StringArray would give an empty string for the line after it, and the check
        // would fail cleanly.
        EXPECT_TRUE (lines[index + 1].startsWith ("      ") && lines[index + 1].trim().isNotEmpty()) << lines[index + 1];
    }

    for (auto& line : lines)
        EXPECT_LE (line.length(), 80) << line;
}
} // namespace
