/*
 * Formats finished drift results as the lines of a text table. The headers and the rows are
 * separate calls, so the caller prints a header once and then a row after each pair of runs. The
 * column widths are written out in both places and must be changed together.
 */
#include "DriftTable.h"

#include <cstdio>

namespace
{
juce::String seconds (double value)
{
    // A negative time marks an event that did not happen, here a loop that did not lock.
    return value < 0.0 ? juce::String ("never") : juce::String (juce::roundToInt (value));
}

juce::String minutes (double value)
{
    // The same convention for the first fault: 90 s shows as 1.5, a negative value as "none".
    return value < 0.0 ? juce::String ("none") : juce::String (value / 60.0, 1);
}

// Prints one direction's share of a row, the corrected run's five columns and then the uncorrected
// run's four, and leaves the line open for printRow to go on with.
void printDirection (const DirectionResult& corrected, const DirectionResult& uncorrected)
{
    // The strings behind toRawUTF8 are temporaries that last until the printf call is over. The
    // casts make the counts fit %lld whatever integer type they have.
    std::printf ("| %5s %5.0f %5lld %5lld %5lld | %5s %5lld %5lld %5lld ", seconds (corrected.secondsToLock).toRawUTF8(),
                 corrected.largestFillDistance, (long long) corrected.droppedBlocks, (long long) corrected.silentBlocks,
                 (long long) corrected.glitches, minutes (uncorrected.secondsToFirstFault).toRawUTF8(),
                 (long long) uncorrected.droppedBlocks, (long long) uncorrected.silentBlocks, (long long) uncorrected.glitches);
}
} // namespace

namespace DriftTable
{
void printRowsHeader (int blockSize)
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

void printRow (double rate, double ppm, double runSeconds, const DriftResult& corrected, const DriftResult& uncorrected)
{
    const auto orNothing = [] (const std::optional<DirectionResult>& r) { return r.value_or (DirectionResult {}); };
    std::printf ("%5.1f %6.0f %5.1f ", rate / 1000.0, ppm, runSeconds / 3600.0);
    printDirection (*corrected.toDevice, orNothing (uncorrected.toDevice));
    printDirection (*corrected.fromDevice, orNothing (uncorrected.fromDevice));
    // The plus sign in the format keeps the direction of a correction visible, as the loops may
    // speed up or slow down.
    std::printf ("| %+8.1f %+8.1f | %d %d\n", corrected.toDevice->finalCorrectionPpm, corrected.fromDevice->finalCorrectionPpm,
                 corrected.receiveRestarts, uncorrected.receiveRestarts);
    // A run can take long, and output sent to a file is buffered. The flush lets each row be read
    // as soon as its runs are over.
    std::fflush (stdout);
}

void printTonesHeader()
{
    std::printf ("\nTHD+N in dB of a tone at -6 dBFS: corrected, locked after ten minutes; uncorrected, over\n"
                 "its first ten seconds.\n\n");
    std::printf ("  kHz    ppm   tone | to device: corrected uncorr | from device: corrected uncorr\n");
}

// Reads both directions of both runs, so unlike printRow it needs the uncorrected result filled as
// well.
void printToneRow (double rate, double ppm, double toneHz, const DriftResult& corrected, const DriftResult& uncorrected)
{
    std::printf ("%5.1f %6.0f %6.0f | %8.1f %8.1f | %8.1f %8.1f\n", rate / 1000.0, ppm, toneHz,
                 corrected.toDevice->thdPlusNoiseDb, uncorrected.toDevice->thdPlusNoiseDb, corrected.fromDevice->thdPlusNoiseDb,
                 uncorrected.fromDevice->thdPlusNoiseDb);
    std::fflush (stdout);
}

void printOneRun (const DriftResult& result)
{
    // Both directions are copied into a list that lasts as long as the loop, so one format serves
    // the two. Both must be filled, which the caller ensures by turning away a result with an
    // error first.
    for (const auto& [name, direction] :
         { std::pair { "to the device", *result.toDevice }, std::pair { "from the device", *result.fromDevice } })
        std::printf ("%-16s lock %s s, fill within %.0f, dropped %lld, silent %lld, wrong %lld, first fault %s min, "
                     "correction %+.1f ppm (off by %.1f at most)\n",
                     name, seconds (direction.secondsToLock).toRawUTF8(), direction.largestFillDistance,
                     (long long) direction.droppedBlocks, (long long) direction.silentBlocks, (long long) direction.glitches,
                     minutes (direction.secondsToFirstFault).toRawUTF8(), direction.finalCorrectionPpm,
                     direction.largestCorrectionErrorPpm);
}
} // namespace DriftTable
