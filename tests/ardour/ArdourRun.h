#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One headless Ardour session with Brindlemoor Talkback on a track (talkback_session.lua), run in
// a private folder: its own device namespace with the four devices installed, its own Ardour
// configuration and cache, and VST3 and LV2 paths that hold only the one bundle of this build
// the session loads.
struct ArdourRun
{
    enum class Format
    {
        vst3,
        lv2
    };

    // Ardour's headless Lua session program, when Ardour is installed.
    static std::optional<std::filesystem::path> findLuaSession();

    // Ardour's VST3 scanner, which indexes a bundle before Ardour may load it.
    static std::optional<std::filesystem::path> findScanner();

    // Runs the session once per format and test program; later calls return the same run.
    static const ArdourRun& once (Format format, const std::filesystem::path& luaSession, const std::filesystem::path& scanner);

    // The lines the script reported ("BM|a|b|c" -> {a, b, c}) with this first field.
    std::vector<std::vector<std::string>> reports (const std::string& kind) const;

    std::filesystem::path recording (const std::string& name) const { return folder / "recordings" / (name + ".wav"); }

    int status = -1;
    std::string output; // everything Ardour and the script printed, for failure messages
    std::filesystem::path folder;
};
