#pragma once

#include "GlitchExcuses.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// One end of a test's audio path: plays a sine and records what arrives, each from its own
// real-time thread, into storage made up front (no allocation while audio runs). Each block
// recorded is stamped with the steady clock's time, so that what a recording shows can be set
// against what the environment reported when.
class ToneTape
{
public:
    ToneTape (double sampleRate, double frequency, float amplitude, double secondsToRecord);

    // Real-time thread: the next numFrames of the sine.
    void play (float* destination, int numFrames) noexcept;

    // Real-time thread: appends what arrived, as long as there is room.
    void record (const float* source, int numFrames) noexcept;

    // Any thread: what was recorded so far.
    std::vector<float> recording() const;

    // Glitches timed from the start of a part of the recording that began at firstSample, on the
    // steady clock (seconds): when the blocks they fell in arrived. A server that passed over
    // periods leaves no frames for them, so the recording's own count of samples runs behind.
    std::vector<GlitchExcuses::Glitch> onClock (const std::vector<GlitchExcuses::Glitch>& glitches, size_t firstSample = 0) const;

    double sampleRate() const noexcept { return rate; }

private:
    const double rate;
    const double phaseStep;
    const float amplitude;
    double phase = 0.0; // the playing thread's

    std::vector<float> tape;
    std::atomic<size_t> recorded { 0 };

    struct Stamp
    {
        size_t firstSample;
        double seconds;
    };
    std::vector<Stamp> stamps; // one a block, as long as there is room
    std::atomic<size_t> stamped { 0 };
};

// What a recording of a sine shows once the path carried it: its level and the holes or jumps
// after it was steady for a second.
struct ToneCheck
{
    bool heard = false;      // the tone arrived and held steady
    double levelDb = -200.0; // the steady part's amplitude (median of 10 ms peaks), dBFS
    int glitches = 0;
    double firstSoundSeconds = 0.0;           // from the start of the recording
    std::string glitchTimes;                  // "hole (5.3 ms) at 12.300 s", one a line
    std::vector<GlitchExcuses::Glitch> timed; // each, from the start of the recording
};

ToneCheck checkTone (const std::vector<float>& recording, double sampleRate, double frequency);
