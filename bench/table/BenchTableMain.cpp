// One table of the suite's speed ratios, measured in one run of the benchmark programs that
// sit beside this one in the build tree.
//
// Rows come from two places:
//  - the fixed rows below;
//  - every program bm_<plug-in>_bench with the pair of benchmarks processorBlock and
//    processorLagrangeCore: that plug-in's steady-state block against its Lagrange core (goal
//    at most 1.5x); and with processorBlockCorrected: that block with its drift loops
//    correcting against the block at matched clocks (goal at most 1.2x). That is how each
//    plug-in's program joins the table: by its names, with no change here.

#include "BenchmarkRuns.h"

#include <cstdio>

namespace
{
enum class Kind
{
    speedUp, // baseline time / subject time: the subject is that many times faster
    cost     // subject time / baseline time: the subject costs that many baselines
};

struct Ratio
{
    juce::String label, program, subject, baseline;
    Kind kind;
    double goal; // at least (speedUp) or at most (cost); 0 for none
};

const Ratio fixedRows[] {
    { "ring vs AbstractFifo, one thread", "bm_ring_bench", "ringBlocks/singleThread", "abstractFifoBlocks/singleThread",
      Kind::speedUp, 1.0 },
    { "ring vs AbstractFifo, two threads", "bm_ring_bench", "ringBlocks/twoThreads/real_time",
      "abstractFifoBlocks/twoThreads/real_time", Kind::speedUp, 1.0 },
    // The editors' program: one editor tick (timer update plus repaint of what changed)
    // against painting the background picture alone.
    { "editor tick vs background paint", "bm_editor_bench", "editorTick", "backgroundPaint", Kind::cost, 0.0 },
};

const juce::String blockBenchmark = "processorBlock", coreBenchmark = "processorLagrangeCore",
                   correctedBenchmark = "processorBlockCorrected";

// bm_talkback_send_bench -> "talkback send"
juce::String pluginOf (const juce::String& program)
{
    return program.fromFirstOccurrenceOf ("bm_", false, false)
        .upToLastOccurrenceOf ("_bench", false, false)
        .replaceCharacter ('_', ' ');
}

std::vector<Ratio> processorRows (BenchmarkRuns& runs)
{
    std::vector<Ratio> rows;

    for (const auto& program : runs.programs())
    {
        const auto names = runs.benchmarksOf (program);

        if (names.contains (blockBenchmark) && names.contains (coreBenchmark))
            rows.push_back (
                { pluginOf (program) + " block vs Lagrange core", program, blockBenchmark, coreBenchmark, Kind::cost, 1.5 });

        if (names.contains (blockBenchmark) && names.contains (correctedBenchmark))
            rows.push_back ({ pluginOf (program) + " corrected block vs block", program, correctedBenchmark, blockBenchmark,
                              Kind::cost, 1.2 });
    }

    return rows;
}

void printRow (BenchmarkRuns& runs, const Ratio& row)
{
    const auto subject = runs.nanoseconds (row.program, row.subject);
    const auto baseline = runs.nanoseconds (row.program, row.baseline);

    if (subject <= 0.0 || baseline <= 0.0)
    {
        std::printf ("%-44s %12s %12s %8s  not measured: %s did not run\n", row.label.toRawUTF8(), "-", "-", "-",
                     row.program.toRawUTF8());
        return;
    }

    const auto ratio = row.kind == Kind::speedUp ? baseline / subject : subject / baseline;
    juce::String verdict;

    if (row.goal > 0.0)
    {
        const auto met = row.kind == Kind::speedUp ? ratio >= row.goal : ratio <= row.goal;
        verdict = juce::String (row.kind == Kind::speedUp ? "goal >= " : "goal <= ") + juce::String (row.goal, 1)
                  + "x: " + (met ? "met" : "MISSED");
    }

    std::printf ("%-44s %12.1f %12.1f %7.2fx  %s\n", row.label.toRawUTF8(), subject, baseline, ratio, verdict.toRawUTF8());
}
} // namespace

int main()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    BenchmarkRuns runs (folder);

    std::vector<Ratio> rows (std::begin (fixedRows), std::end (fixedRows));
    for (auto& row : processorRows (runs))
        rows.push_back (std::move (row));

    // Every program has run (once) before the table prints, so the table stays in one piece.
    for (const auto& row : rows)
        runs.nanoseconds (row.program, row.subject);

    std::printf ("\n%-44s %12s %12s %8s\n", "ratio", "subject ns", "baseline ns", "ratio");
    for (const auto& row : rows)
        printRow (runs, row);

    return 0;
}
