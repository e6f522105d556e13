// What clock drift between the host and the companion's device does to the duplex talkback,
// with the drift loops and without: for each host rate and drift, faults per run in each
// direction, when the loops lock and how far the fills stray; then the purity of tones
// through the corrected path.
//   bm_clock_drift [seconds per run, default 3600] [seconds of the long runs, default 86400]
//   bm_clock_drift rows|long|tones [seconds] [host rate]: one part of the table
//   bm_clock_drift one RATE PPM SECONDS [uncorrected]

#include "DriftRun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int blockSize = 512;

juce::String seconds (double value)
{
    return value < 0.0 ? juce::String ("never") : juce::String (juce::roundToInt (value));
}

// A negative value means the run had no fault; 90 seconds prints as 1.5.
juce::String minutes (double value)
{
    return value < 0.0 ? juce::String ("none") : juce::String (value / 60.0, 1);
}

// The temporary strings behind toRawUTF8 live until the printf statement ends, so their pointers
// hold for the whole call. The casts match %lld whatever type the platform uses for int64_t.
void printDirection (const DirectionResult& corrected, const DirectionResult& uncorrected)
{
    std::printf ("| %5s %5.0f %5lld %5lld %5lld | %5s %5lld %5lld %5lld ", seconds (corrected.secondsToLock).toRawUTF8(),
                 corrected.largestFillDistance, (long long) corrected.droppedBlocks, (long long) corrected.silentBlocks,
                 (long long) corrected.glitches, minutes (uncorrected.secondsToFirstFault).toRawUTF8(),
                 (long long) uncorrected.droppedBlocks, (long long) uncorrected.silentBlocks, (long long) uncorrected.glitches);
}

// Prints one table row, and only once its runs have finished. The initialiser lists fill the
// settings by position, so their order must follow the fields: rate, block size, ppm, seconds,
// corrected.
bool runRow (double rate, double ppm, double runSeconds, bool withUncorrected)
{
    const auto corrected = runDrift ({ rate, blockSize, ppm, runSeconds, true });
    const auto uncorrected = withUncorrected ? runDrift ({ rate, blockSize, ppm, runSeconds, false }) : DriftResult {};

    // A skipped uncorrected run is a default result with no error, so it passes here. The check
    // must precede the printing, which dereferences the corrected directions.
    for (const auto* result : { &corrected, &uncorrected })
        if (result->error.isNotEmpty())
        {
            std::fprintf (stderr, "%s\n", result->error.toRawUTF8());
            return false;
        }

    // An absent direction becomes a default one, so the row keeps its columns when the uncorrected
    // run was skipped.
    const auto orNothing = [] (const std::optional<DirectionResult>& r) { return r.value_or (DirectionResult {}); };
    std::printf ("%5.1f %6.0f %5.1f ", rate / 1000.0, ppm, runSeconds / 3600.0);
    printDirection (*corrected.toDevice, orNothing (uncorrected.toDevice));
    printDirection (*corrected.fromDevice, orNothing (uncorrected.fromDevice));
    std::printf ("| %+8.1f %+8.1f | %d %d\n", corrected.toDevice->finalCorrectionPpm, corrected.fromDevice->finalCorrectionPpm,
                 corrected.receiveRestarts, uncorrected.receiveRestarts);
    // Stdout is usually fully buffered when it goes to a file or pipe; the flush shows each row as
    // soon as it is done.
    std::fflush (stdout);
    return true;
}

// THD+N of a tone, locked and corrected after ten minutes, against the uncorrected path over
// its first ten seconds (before its first fault).
bool runToneRow (double rate, double ppm, double toneHz)
{
    const auto corrected = runDrift ({ rate, blockSize, ppm, 600.0, true, toneHz });
    const auto uncorrected = runDrift ({ rate, blockSize, ppm, 10.0, false, toneHz });

    if (corrected.error.isNotEmpty() || uncorrected.error.isNotEmpty())
        return false;

    std::printf ("%5.1f %6.0f %6.0f | %8.1f %8.1f | %8.1f %8.1f\n", rate / 1000.0, ppm, toneHz,
                 corrected.toDevice->thdPlusNoiseDb, uncorrected.toDevice->thdPlusNoiseDb, corrected.fromDevice->thdPlusNoiseDb,
                 uncorrected.fromDevice->thdPlusNoiseDb);
    std::fflush (stdout);
    return true;
}

// Returns 2 for too few arguments, 1 when the run reports an error and 0 when it ran, however many
// faults it counted.
int runOne (int argc, char** argv)
{
    if (argc < 5)
        return 2;

    const auto rate = std::atof (argv[2]), ppm = std::atof (argv[3]), runSeconds = std::atof (argv[4]);
    // Correction stays on unless the fifth argument is exactly "uncorrected".
    const auto corrected = ! (argc > 5 && std::strcmp (argv[5], "uncorrected") == 0);
    const auto result = runDrift ({ rate, blockSize, ppm, runSeconds, corrected });

    if (result.error.isNotEmpty())
    {
        std::fprintf (stderr, "%s\n", result.error.toRawUTF8());
        return 1;
    }

    // The pairs hold copies of both directions. Deduction turns the two names into plain character
    // pointers, so both pairs have one type and can share the list.
    for (const auto& [name, direction] :
         { std::pair { "to the device", *result.toDevice }, std::pair { "from the device", *result.fromDevice } })
        std::printf ("%-16s lock %s s, fill within %.0f, dropped %lld, silent %lld, wrong %lld, first fault %s min, "
                     "correction %+.1f ppm (off by %.1f at most)\n",
                     name, seconds (direction.secondsToLock).toRawUTF8(), direction.largestFillDistance,
                     (long long) direction.droppedBlocks, (long long) direction.silentBlocks, (long long) direction.glitches,
                     minutes (direction.secondsToFirstFault).toRawUTF8(), direction.finalCorrectionPpm,
                     direction.largestCorrectionErrorPpm);
    return 0;
}
// The column titles are spaced by hand to fit the widths in runRow and printDirection, so a
// changed width there needs a change here.
void printHeader()
{
    std::printf ("Duplex talkback, %d-sample host blocks. Per direction, corrected: seconds to lock, largest\n"
                 "distance of the smoothed fill from its target once locked (samples), dropped and silent\n"
                 "blocks, wrong samples; uncorrected: minutes to the first fault, dropped, silent, wrong.\n"
                 "Then the corrections the loops hold (ppm) and the receive side's restarts.\n\n",
                 blockSize);
    std::printf ("  kHz    ppm hours |  ---- to \"To BM Talkback\" ----  | - uncorrected -------- |  -- from \"From BM "
                 "Talkback\" --  | - uncorrected -------- | correction        | restarts\n");
    std::printf ("                  |  lock  dist  drop  sil wrong | first  drop  sil wrong |  lock  dist  drop  sil wrong | "
                 "first  drop  sil wrong |       to     from |\n");
}

// An onlyRate of 0 takes all three rates: 21 rows of two runs each. The exact comparison works
// because these whole rates are exact as doubles. The first failed row ends the table.
bool runRows (double runSeconds, double onlyRate)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        if (onlyRate == 0.0 || rate == onlyRate)
            for (const auto ppm : { 0.0, 50.0, -50.0, 200.0, -200.0, 1000.0, -1000.0 })
                if (! runRow (rate, ppm, runSeconds, true))
                    return false;
    return true;
}

bool runLongRows (double longSeconds)
{
    for (const auto ppm : { 200.0, -200.0 })
        if (! runRow (48000.0, ppm, longSeconds, false))
            return false;
    return true;
}

// Prints 18 rows, three rates by three drifts by two tones. The run lengths are fixed in
// runToneRow.
bool runToneRows()
{
    std::printf ("\nTHD+N in dB of a tone at -6 dBFS: corrected, locked after ten minutes; uncorrected, over\n"
                 "its first ten seconds.\n\n");
    std::printf ("  kHz    ppm   tone | to device: corrected uncorr | from device: corrected uncorr\n");

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto ppm : { 0.0, 1000.0, -1000.0 })
            for (const auto toneHz : { 1000.0, 10000.0 })
                if (! runToneRow (rate, ppm, toneHz))
                    return false;
    return true;
}
} // namespace

// Exit codes are 0 when every requested part ran, 1 when a run failed and 2 for wrong arguments.
// Counted faults do not change the code, since they are the measurement.
int main (int argc, char** argv)
{
    const auto part = juce::String (argc > 1 ? argv[1] : "");

    if (part == "one")
        return runOne (argc, argv);

    // With no first argument, or one of digits and points alone, all three parts run and the
    // numbers start at argument 1. After a part's name they start at argument 2.
    const auto numbered = part.isEmpty() || part.containsOnly ("0123456789.");
    const auto firstNumber = numbered ? 1 : 2;
    const auto runSeconds = argc > firstNumber ? std::atof (argv[firstNumber]) : 3600.0;
    // "600 7200" gives rows of 600 seconds and long runs of 7200; "long 7200" takes its own
    // number. Otherwise the day-long default holds, also for a bare "long", whose runSeconds would
    // be 3600.
    const auto longSeconds = numbered && argc > 2 ? std::atof (argv[2]) : (part == "long" && argc > 2 ? runSeconds : 86400.0);

    // atof turns text that is no number into 0, so "rows fast" ends here with the usage text.
    if (runSeconds <= 0.0 || longSeconds <= 0.0 || ! (numbered || part == "rows" || part == "long" || part == "tones"))
    {
        std::fprintf (stderr, "Usage: bm_clock_drift [seconds per run] [seconds of the long runs]\n"
                              "       bm_clock_drift rows|long|tones [seconds] [host rate]\n"
                              "       bm_clock_drift one RATE PPM SECONDS [uncorrected]\n");
        return 2;
    }

    // The tone table prints its own heading.
    if (part != "tones")
        printHeader();

    const auto onlyRate = part == "rows" && argc > 3 ? std::atof (argv[3]) : 0.0;
    // A part that was not asked for counts as passed. The && chain runs the rest in order and
    // stops at the first failure.
    const auto ok = (! (numbered || part == "rows") || runRows (runSeconds, onlyRate))
                    && (! (numbered || part == "long") || runLongRows (longSeconds))
                    && (! (numbered || part == "tones") || runToneRows());
    return ok ? 0 : 1;
}
