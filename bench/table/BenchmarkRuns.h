#pragma once

#include <juce_core/juce_core.h>

#include <map>

// The benchmark programs beside this one, each run once, their results by benchmark name.
class BenchmarkRuns
{
public:
    explicit BenchmarkRuns (juce::File folder);

    // Nanoseconds per iteration of a benchmark of a program (the median of its repetitions),
    // the program run once, on first use; negative when the program or benchmark is not there.
    double nanoseconds (const juce::String& program, const juce::String& benchmark);

    // The names of a program's benchmarks, in the program's order.
    juce::StringArray benchmarksOf (const juce::String& program);

    // bm_*_bench programs in the folder.
    juce::StringArray programs() const;

private:
    struct Run
    {
        juce::StringArray names;
        std::map<juce::String, double> nanoseconds;
    };

    const Run& run (const juce::String& program);

    juce::File folder;
    std::map<juce::String, Run> runs; // by program
};
