/*
 * Runs benchmark programs as child processes and keeps the median times found in their JSON
 * output. Both queries, for a time and for the names, go through run(), which starts a program at
 * the first question about it and answers later ones from the map. That first question therefore
 * blocks until the program has ended its output. Nothing here locks the map, so one thread at a
 * time may ask.
 */
#include "BenchmarkRuns.h"

namespace
{
constexpr int repetitions = 7;

double toNanoseconds (double time, const juce::String& unit)
{
    // A time of 2.5 us becomes 2500; a unit not tested here, such as "ns", passes through
    // unchanged.
    if (unit == "us")
        return time * 1.0e3;
    if (unit == "ms")
        return time * 1.0e6;
    if (unit == "s")
        return time * 1.0e9;
    return time;
}
} // namespace

BenchmarkRuns::BenchmarkRuns (juce::File folderToUse) : folder (std::move (folderToUse)) {}

juce::StringArray BenchmarkRuns::programs() const
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "bm_*_bench"))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

const BenchmarkRuns::Run& BenchmarkRuns::run (const juce::String& program)
{
    if (const auto found = runs.find (program); found != runs.end())
        return found->second;

    // The entry exists before any step that can fail, so a missing program or a failed start
    // leaves an empty result that is kept and not tried again.
    auto& result = runs[program];
    const auto executable = folder.getChildFile (program);

    if (! executable.existsAsFile())
        return result;

    std::printf ("  running %s ...\n", program.toRawUTF8());
    // Flushed so that the line shows before the long wait for the child.
    std::fflush (stdout);

    juce::ChildProcess child;
    // Medians of several repetitions, interleaved in random order: one run, or a fixed order,
    // can be off by more than the few per cent some ratios are decided by.
    if (! child.start (juce::StringArray { executable.getFullPathName(), "--benchmark_format=json",
                                           "--benchmark_repetitions=" + juce::String (repetitions),
                                           "--benchmark_enable_random_interleaving=true",
                                           "--benchmark_report_aggregates_only=true" },
                       juce::ChildProcess::wantStdOut))
        return result;

    const auto json = juce::JSON::parse (child.readAllProcessOutput());

    // Output that does not parse gives no array here, and the result stays empty.
    if (const auto* benchmarks = json["benchmarks"].getArray())
        for (const auto& benchmark : *benchmarks)
        {
            if (benchmark["aggregate_name"].toString() != "median")
                continue;

            // The run name lacks the "_median" ending of the aggregate's own name, so it matches
            // the names callers ask for.
            const auto name = benchmark["run_name"].toString();
            result.names.add (name);
            result.nanoseconds[name] = toNanoseconds ((double) benchmark["real_time"], benchmark["time_unit"].toString());
        }

    return result;
}

double BenchmarkRuns::nanoseconds (const juce::String& program, const juce::String& benchmark)
{
    const auto& result = run (program);
    const auto found = result.nanoseconds.find (benchmark);
    return found != result.nanoseconds.end() ? found->second : -1.0;
}

juce::StringArray BenchmarkRuns::benchmarksOf (const juce::String& program)
{
    return run (program).names;
}
