#pragma once

#include "ParameterLayouts.h"

// What tells the plug-ins of the suite apart. The table of the five is plugins/CMakeLists.txt;
// the build writes each plug-in's row into its own ThisPlugin.h as `thisPlugin`, which only
// the sources compiled into that plug-in (its processor and editor, its tests) read.
struct PluginSettings
{
    // When a device that is not open is tried again.
    enum class DeviceRetry
    {
        atPreparation, // only when the host prepares the processor
        whileMissing   // also every half second, so that a device installed later is picked up
    };

    // The buffer size a preparation first opens the device with.
    enum class FirstOpening
    {
        hostBlockSize,   // the block size the host prepares for
        initialBlockSize // the 1024 samples every processor starts from
    };

    // The editor's window: its layout, background and title.
    enum class Look
    {
        talkback,
        send,
        receive, // Send's layout and background
        talkbackSend,
        talkbackReceive
    };

    // What becomes of a host block of a size the companion's drivers do not take.
    enum class IncompatibleBlocks
    {
        processed, // as any other block
        leftAlone  // passes untouched, and nothing is sent
    };

    const char* name = "";            // product name, also the host-visible name
    const char* code = "";            // four-character plug-in code, the same in every format
    const char* stateIdentifier = ""; // root of the parameter tree and of the saved XML
    int channels = 0;                 // of the main input and output bus
    const char* toDevice = "";        // where the host's audio goes; empty: nowhere
    const char* fromDevice = "";      // what the host hears instead of its own audio; empty: nothing
    int deviceChannels = 0;           // asked of the device on each side
    ParameterLayouts::Toggle toggle = ParameterLayouts::Toggle::autoMute;
    DeviceRetry deviceRetry = DeviceRetry::atPreparation;
    FirstOpening firstOpening = FirstOpening::hostBlockSize;
    IncompatibleBlocks incompatibleBlocks = IncompatibleBlocks::processed;
    Look look = Look::talkback;
    const char* flusherProgram = ""; // started when a processor goes away; empty: none
    const char* flusherFolder = "";

    constexpr bool sendsToDevice() const { return toDevice[0] != '\0'; }
    constexpr bool takesFromDevice() const { return fromDevice[0] != '\0'; }
};
