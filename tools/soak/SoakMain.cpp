// bm_soak: the suite in real time for as long as asked, every glitch with its time and the stage
// that caused it. The plug-ins are hosted from their installed VST3 bundles as a DAW hosts them
// (audio thread at real-time priority where allowed, memory locked); the companion's side runs
// in processes of its own (bm_soak_companion): one plays a tone into the device the plug-ins
// read, one watches the device they write, one watches every device client's timing.
//
//   bm_soak ROUTE [--seconds N] [--rate HZ] [--block FRAMES] [--vst3-dir FOLDER]

#include "SoakOptions.h"
#include "SoakReport.h"
#include "SoakSession.h"

#include <iostream>
#include <sys/mman.h>

int main (int argc, char* argv[])
{
    SoakOptions options;

    if (juce::String problem; ! parseSoakOptions (argc, argv, options, problem))
        return soakUsage (problem);

    // As a DAW does: nothing the audio thread touches may be paged out.
    const auto locked = mlockall (MCL_CURRENT | MCL_FUTURE) == 0;
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto loadAtStart = loadAverage();

    SoakSession soak (options);

    if (soak.failure().isNotEmpty())
    {
        std::cout << "FAIL: " << soak.failure() << std::endl;
        return 1;
    }

    std::cout << "bm_soak " << options.route->name << ": " << juce::String (options.seconds, 3) << " s at " << options.rate
              << " Hz, blocks of " << options.block << "; memory " << (locked ? "locked" : "NOT locked")
              << "; load average at start " << loadAtStart << std::endl;

    soak.run();
    return reportSoak (options, soak.findings(), soak.startNs, soak.endNs);
}
