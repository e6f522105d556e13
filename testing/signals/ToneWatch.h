#pragma once

#include <cstdint>
#include <functional>

// Watches a steady sine of known frequency for glitches. The samples are taken in windows of
// ten whole periods; each window's amplitude and phase against a reference oscillator tell a
// hole (audio missing or quieter) from a phase jump (audio lost or repeated, the tone carrying
// on at another phase). A tone a little off its frequency (clocks that drift apart, and the
// correction that follows them) moves its phase evenly from window to window: the watch
// follows that pace, so only a change of phase against it counts. Neighbouring bad windows
// make one glitch.
class ToneWatch
{
public:
    enum class Kind
    {
        hole,
        phaseJump
    };

    struct Glitch
    {
        Kind kind;
        int64_t startNs;      // when the first bad window began, on CLOCK_MONOTONIC
        double durationMs;    // from the first to the end of the last bad window
        double phaseShiftDeg; // steady phase after minus before, in (-180, 180]
    };

    using Report = std::function<void (const Glitch&)>;

    // frequency × 10 / sampleRate must be a whole number of samples.
    ToneWatch (double frequency, double sampleRate, Report report);

    // Samples in the order they were heard; the first one's time on CLOCK_MONOTONIC.
    void add (const float* samples, int count, int64_t firstSampleNs);

    // Reports a glitch still open when the watch ends.
    void finish();

    // The tone has been steady long enough for glitches to count.
    bool isArmed() const noexcept { return armed; }
    int64_t armedAtNs() const noexcept { return armedNs; }
    int glitchCount() const noexcept { return glitches; }

    // Declared glitch-free only after this long a steady tone.
    static constexpr double armingSeconds = 1.0;

private:
    void judgeWindow (int64_t windowStartNs);
    void closeGlitch();

    const double frequency, sampleRate;
    const int windowSamples;
    const Report report;

    int64_t sampleIndex = 0; // over the whole run, for the reference oscillator
    int filled = 0;
    double sumSin = 0.0, sumCos = 0.0;
    int64_t windowStartNs = 0;
    int zeroRun = 0;
    bool windowHadSilence = false;

    bool armed = false;
    int64_t armedNs = 0;
    int steadyWindows = 0;
    double referenceAmplitude = 0.0;
    double lastAmplitude = 0.0, lastPhase = 0.0;
    double phaseStep = 0.0; // degrees a window, the pace of a tone off its frequency

    bool inGlitch = false;
    Glitch open {};
    int goodSinceGlitch = 0;
    bool sawHole = false;
    int glitches = 0;
};
