#pragma once

#include "CompanionProcess.h"
#include "SoakFindings.h"
#include "SoakHost.h"
#include "SoakOptions.h"
#include "ToneWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// One soak from start to end: the route's bundles loaded as a DAW loads them, the companion's
// processes (a player into the device the plug-ins read, a watcher of the device they write, a
// monitor of every device client's timing) and the host's audio thread started; then, until
// the time is up, what each of them reports gathered into the findings.
class SoakSession
{
public:
    explicit SoakSession (const SoakOptions& options);
    ~SoakSession();

    // Empty when everything started; otherwise why not.
    const juce::String& failure() const noexcept { return failureText; }

    // Until the soak's time is up, then the companions' last lines; the plug-ins are gone after it.
    void run();

    const SoakFindings& findings() const noexcept { return found; }

    int64_t startNs = 0, endNs = 0; // CLOCK_MONOTONIC

private:
    void start();
    void drainHost();
    void drainRoundTrips();
    void finish();

    const SoakOptions& options;
    const SoakRoute& route;
    juce::String failureText;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    juce::StringArray devices;
    juce::String deviceWatch;
    std::unique_ptr<CompanionProcess> monitor, player, watcher;
    std::unique_ptr<SoakHost> host;
    std::unique_ptr<ToneWatch> hostToneWatch;
    SoakFindings found;

    // Host blocks run back to back after a stall make one event: the first, and how many followed.
    struct
    {
        size_t index;
        int count;
        int64_t lastNs, firstLateness;
    } lateRun {};
};
