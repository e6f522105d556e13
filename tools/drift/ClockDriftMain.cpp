// What clock drift between the host and the companion's device does to the duplex talkback,
// with the drift loops and without: for each host rate and drift, faults per run in each
// direction, when the loops lock and how far the fills stray; then the purity of tones
// through the corrected path.
//   bm_clock_drift [seconds per run, default 3600] [seconds of the long runs, default 86400]
//   bm_clock_drift rows|long|tones [seconds] [host rate]: one part of the table
//   bm_clock_drift one RATE PPM SECONDS [uncorrected]

#include "DriftRequest.h"
#include "DriftRun.h"
#include "DriftTable.h"

#include <cstdio>

namespace
{
constexpr int blockSize = 512;

bool failed (const DriftResult& result)
{
    if (result.error.isEmpty())
        return false;

    std::fprintf (stderr, "%s\n", result.error.toRawUTF8());
    return true;
}

bool runRow (double rate, double ppm, double runSeconds, bool withUncorrected)
{
    const auto corrected = runDrift ({ rate, blockSize, ppm, runSeconds, true });
    const auto uncorrected = withUncorrected ? runDrift ({ rate, blockSize, ppm, runSeconds, false }) : DriftResult {};

    if (failed (corrected) || failed (uncorrected))
        return false;

    DriftTable::printRow (rate, ppm, runSeconds, corrected, uncorrected);
    return true;
}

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

// THD+N of a tone, locked and corrected after ten minutes, against the uncorrected path over
// its first ten seconds (before its first fault).
bool runToneRows()
{
    DriftTable::printTonesHeader();

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto ppm : { 0.0, 1000.0, -1000.0 })
            for (const auto toneHz : { 1000.0, 10000.0 })
            {
                const auto corrected = runDrift ({ rate, blockSize, ppm, 600.0, true, toneHz });
                const auto uncorrected = runDrift ({ rate, blockSize, ppm, 10.0, false, toneHz });

                if (failed (corrected) || failed (uncorrected))
                    return false;

                DriftTable::printToneRow (rate, ppm, toneHz, corrected, uncorrected);
            }
    return true;
}

int runOne (const DriftRequest& request)
{
    const auto result = runDrift ({ request.rate, blockSize, request.ppm, request.runSeconds, request.corrected });

    if (failed (result))
        return 1;

    DriftTable::printOneRun (result);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    DriftRequest request;

    if (! parseDriftRequest (argc, argv, request))
    {
        printDriftUsage();
        return 2;
    }

    if (request.one)
        return runOne (request);

    if (request.rows || request.longRows)
        DriftTable::printRowsHeader (blockSize);

    const auto ok = (! request.rows || runRows (request.runSeconds, request.onlyRate))
                    && (! request.longRows || runLongRows (request.longSeconds)) && (! request.tones || runToneRows());
    return ok ? 0 : 1;
}
