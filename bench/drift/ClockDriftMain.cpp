// What an hour of clock drift between the host and the companion's device does to the
// duplex talkback, which has no drift correction: for each host rate and drift, the
// minutes to the first dropped or silent block and the faults per hour in each direction.
//   bm_clock_drift [host seconds per run, default 3600]

#include "DriftRun.h"

#include <cstdio>
#include <cstdlib>

namespace
{
juce::String minutes (double seconds)
{
    return seconds < 0.0 ? juce::String ("none") : juce::String (seconds / 60.0, 1);
}

juce::String perHour (int64_t count, double hostSeconds)
{
    return juce::String ((double) count * 3600.0 / hostSeconds, 1);
}

void printRow (const DriftSettings& settings, const DriftResult& result)
{
    const auto& to = result.toDevice;
    const auto& from = result.fromDevice;
    std::printf ("%8.1f  %+5.0f | %7s %8s %7s %8s | %7s %8s %7s %8s | %3d\n", settings.hostRate / 1000.0, settings.ppm,
                 minutes (to.secondsToFirstFault).toRawUTF8(), perHour (to.droppedBlocks, settings.hostSeconds).toRawUTF8(),
                 perHour (to.silentBlocks, settings.hostSeconds).toRawUTF8(),
                 perHour (to.glitches, settings.hostSeconds).toRawUTF8(), minutes (from.secondsToFirstFault).toRawUTF8(),
                 perHour (from.droppedBlocks, settings.hostSeconds).toRawUTF8(),
                 perHour (from.silentBlocks, settings.hostSeconds).toRawUTF8(),
                 perHour (from.glitches, settings.hostSeconds).toRawUTF8(), result.receiveRestarts);
    std::fflush (stdout);
}
} // namespace

int main (int argc, char** argv)
{
    const auto hostSeconds = argc > 1 ? std::atof (argv[1]) : 3600.0;

    if (hostSeconds <= 0.0)
    {
        std::fprintf (stderr, "Usage: bm_clock_drift [host seconds per run]\n");
        return 2;
    }

    std::printf ("Duplex talkback, 512-sample host blocks, %.0f s of host time per run\n", hostSeconds);
    std::printf ("first: minutes to the first fault; dropped, silent: blocks per hour; glitches: wrong\n"
                 "samples per hour after which the stream goes on; restarts: the receive side started\n"
                 "over after a wall-clock stall (not drift)\n\n");
    std::printf (
        "host kHz    ppm |   to \"To BM Talkback\" (recorded)      |   from \"From BM Talkback\" (host)    | restarts\n");
    std::printf ("                |   first  dropped  silent glitches |   first  dropped  silent glitches |\n");

    for (const auto rate : { 44100.0, 48000.0 })
        for (const auto ppm : { 0.0, 50.0, -50.0 })
        {
            const DriftSettings settings { rate, 512, ppm, hostSeconds };
            const auto result = runDrift (settings);

            if (result.error.isNotEmpty())
            {
                std::fprintf (stderr, "%s\n", result.error.toRawUTF8());
                return 1;
            }

            printRow (settings, result);
        }

    return 0;
}
