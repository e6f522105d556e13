/*
 * Reads the command line into a request, with the first argument choosing the form: "one" for a
 * single run, a part's name for that part, a number or nothing for all three parts. Text that is
 * no number reads as 0, which the closing checks on rates and durations turn down.
 */
#include "DriftRequest.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

bool parseDriftRequest (int argc, char** argv, DriftRequest& request)
{
    const auto part = juce::String (argc > 1 ? argv[1] : "");
    const auto number = [&] (int index, double otherwise) { return argc > index ? std::atof (argv[index]) : otherwise; };

    if (part == "one")
    {
        request.one = true;
        request.rate = number (2, 0.0);
        request.ppm = number (3, 0.0);
        request.runSeconds = number (4, 0.0);
        request.corrected = ! (argc > 5 && juce::String (argv[5]) == "uncorrected");
        // Five arguments count the program's own name and "one". The drift is not checked, since 0
        // and negative values are valid.
        return argc >= 5 && request.rate > 0.0 && request.runSeconds > 0.0;
    }

    // With "60 7200" the numbers start at index 1: 60 s per run and 7200 s per long run. After a
    // part's name they start at index 2.
    const auto numbered = part.isEmpty() || part.containsOnly ("0123456789.");
    request.rows = numbered || part == "rows";
    request.longRows = numbered || part == "long";
    request.tones = numbered || part == "tones";
    request.runSeconds = number (numbered ? 1 : 2, 3600.0);
    request.longSeconds = numbered ? number (2, 86400.0) : part == "long" ? number (2, 86400.0) : 86400.0;
    request.onlyRate = part == "rows" ? number (3, 0.0) : 0.0;

    // An unknown word has set none of the three parts and so fails here.
    return (request.rows || request.longRows || request.tones) && request.runSeconds > 0.0 && request.longSeconds > 0.0;
}

void printDriftUsage()
{
    std::fprintf (stderr, "Usage: bm_clock_drift [seconds per run] [seconds of the long runs]\n"
                          "       bm_clock_drift rows|long|tones [seconds] [host rate]\n"
                          "       bm_clock_drift one RATE PPM SECONDS [uncorrected]\n");
}
