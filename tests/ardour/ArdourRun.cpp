/*
 * Sets up a throwaway folder with one plug-in bundle, runs Ardour's Lua session on it through the
 * shell and keeps what was printed. PrivateFolder builds the folder, the environment prefix shared
 * by the commands and the installed devices, and takes them down again in its destructor.
 * runSession goes on to the scan and the session only while the step before succeeded, so an early
 * stop leaves status at -1 and the reason in output. once holds folder and run in static objects,
 * so the recordings stay on disk until the program ends.
 */
#include "ArdourRun.h"

#include "DeviceNamespace.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// For paths and names without a single quote, which would end the quoting.
std::string quoted (const std::string& text)
{
    return "'" + text + "'";
}

// status is left alone when popen fails, so callers start it at -1. Otherwise it is the wait
// status from pclose, not the bare exit code: an exit with 1 arrives as 256, and only zero means
// success.
std::string runCommand (const std::string& command, int& status)
{
    std::string output;

    if (auto* pipe = popen ((command + " 2>&1").c_str(), "r"))
    {
        std::array<char, 4096> chunk {};

        while (const auto read = std::fread (chunk.data(), 1, chunk.size(), pipe))
            output.append (chunk.data(), read);

        status = pclose (pipe);
    }

    return output;
}

// An empty field between two separators is kept, one after the last separator is not: "a||b|"
// gives a, an empty string and b.
std::vector<std::string> split (const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::stringstream stream (line);

    for (std::string field; std::getline (stream, field, separator);)
        fields.push_back (field);

    return fields;
}

fs::path bundleOf (ArdourRun::Format format)
{
    // <bundle>.vst3/Contents/x86_64-linux/<bundle>.so; <bundle>.lv2/<bundle>.so
    return format == ArdourRun::Format::vst3 ? fs::path (BM_TALKBACK_VST3).parent_path().parent_path().parent_path()
                                             : fs::path (BM_TALKBACK_LV2).parent_path();
}

struct PrivateFolder
{
    // The process id and the format in the folder's name keep test programs running side by side,
    // and the two formats of one program, apart.
    explicit PrivateFolder (ArdourRun::Format formatToRun)
        : format (formatToRun)
        , path (fs::temp_directory_path()
                / ("bm-ardour-" + std::to_string (getpid()) + (format == ArdourRun::Format::vst3 ? "-vst3" : "-lv2")))
        , environment ("env " + std::string (DeviceNamespace::environmentVariable) + "="
                       + quoted (DeviceNamespace::privateName ("ardour-test")))
    {
        // Clears what an earlier process with the same id may have left, since creating the link
        // below fails if it already exists.
        fs::remove_all (path);

        for (const auto* sub : { "vst3", "lv2", "config", "cache", "recordings" })
            fs::create_directories (path / sub);

        // Ardour looks for plug-ins only in these folders, and finds only this build's bundle of
        // the format under test there.
        const auto bundle = bundleOf (format);
        fs::create_directory_symlink (bundle, path / (format == ArdourRun::Format::vst3 ? "vst3" : "lv2") / bundle.filename());

        // Prefixes each later command, so that bmdev, the scanner and the session agree on the
        // device namespace and the folders.
        environment += " XDG_CONFIG_HOME=" + quoted ((path / "config").string())
                       + " XDG_CACHE_HOME=" + quoted ((path / "cache").string())
                       + " VST3_PATH=" + quoted ((path / "vst3").string()) + " LV2_PATH=" + quoted ((path / "lv2").string());

        int status = -1;
        // The installer's output is kept because a constructor returns nothing; runSession reports
        // it if the status is not zero.
        installed = runCommand (environment + " " + quoted (BM_BMDEV) + " install", status);
        devicesInstalled = status == 0;
    }

    // Ardour indexes a new VST3 bundle with its scanner, out of process, into its cache; the
    // session then finds the plug-in there. LV2 bundles it reads itself.
    bool scan (const fs::path& scanner, std::string& output) const
    {
        if (format != ArdourRun::Format::vst3)
            return true;

        int status = -1;
        // The link made by the constructor, not the build's own path, so the scanner sees the
        // bundle where VST3_PATH points.
        const auto bundle = path / "vst3" / bundleOf (format).filename();
        output = runCommand (environment + " LD_LIBRARY_PATH=" + quoted (scanner.parent_path().string()) + " "
                                 + quoted (scanner.string()) + " --force " + quoted (bundle.string()),
                             status);
        return status == 0;
    }

    // What the session script is told to load.
    std::string plugin() const
    {
        return format == ArdourRun::Format::vst3 ? " BM_ARDOUR_PLUGIN_TYPE=VST3 BM_ARDOUR_PLUGIN='Brindlemoor Talkback'"
                                                 : " BM_ARDOUR_PLUGIN_TYPE=LV2 BM_ARDOUR_PLUGIN=" + quoted (BM_TALKBACK_LV2_URI);
    }

    // Uninstalls while the folder still exists, as the environment points configuration and cache
    // into it. This also runs after a failed install, and the status is ignored.
    ~PrivateFolder()
    {
        int status = -1;
        runCommand (environment + " " + quoted (BM_BMDEV) + " uninstall", status);
        fs::remove_all (path);
    }

    ArdourRun::Format format;
    fs::path path;
    std::string environment;
    std::string installed;
    bool devicesInstalled = false;
};

ArdourRun runSession (const PrivateFolder& privateFolder, const fs::path& luaSession, const fs::path& scanner)
{
    ArdourRun result;
    result.folder = privateFolder.path;

    if (! privateFolder.devicesInstalled)
    {
        result.output = "bmdev install failed: " + privateFolder.installed;
        return result;
    }

    if (std::string scanned; ! privateFolder.scan (scanner, scanned))
    {
        result.output = "Ardour's scanner refused the bundle: " + scanned;
        return result;
    }

    // timeout ends a session that hangs after 240 seconds. The status is then not zero, and what
    // was printed until then is still in output.
    const auto command = privateFolder.environment + privateFolder.plugin() + " BM_ARDOUR_SESSION="
                         + quoted ((privateFolder.path / "session").string()) + " BM_BMDEV=" + quoted (BM_BMDEV)
                         + " BM_ARDOUR_OUT=" + quoted ((privateFolder.path / "recordings").string()) + " timeout 240 "
                         + quoted (luaSession.string()) + " " + quoted (BM_ARDOUR_SCRIPT);
    result.output = runCommand (command, result.status);
    return result;
}
} // namespace

// Debian installs the scanner in Ardour's own library folder (/usr/lib/ardour<major>).
std::optional<fs::path> ArdourRun::findScanner()
{
    // With an error code, a missing or unreadable /usr/lib gives an empty loop instead of an
    // exception.
    std::error_code error;

    for (const auto& entry : fs::directory_iterator ("/usr/lib", error))
        if (entry.path().filename().string().rfind ("ardour", 0) == 0 && fs::exists (entry.path() / "ardour-vst3-scanner"))
            return entry.path() / "ardour-vst3-scanner";

    return std::nullopt;
}

// The first candidate that exists wins, so version 7 is preferred to 8.
std::optional<fs::path> ArdourRun::findLuaSession()
{
    for (const auto* candidate : { "/usr/bin/ardour7-lua", "/usr/local/bin/ardour7-lua", "/usr/bin/ardour8-lua" })
        if (fs::exists (candidate))
            return fs::path (candidate);

    return std::nullopt;
}

// Each format has its own statics, so a format nobody asks for is never installed. The paths
// matter only on a format's first call; later calls ignore them.
const ArdourRun& ArdourRun::once (Format format, const fs::path& luaSession, const fs::path& scanner)
{
    if (format == Format::vst3)
    {
        static PrivateFolder privateFolder (Format::vst3);
        static const auto run = runSession (privateFolder, luaSession, scanner);
        return run;
    }

    static PrivateFolder privateFolder (Format::lv2);
    static const auto run = runSession (privateFolder, luaSession, scanner);
    return run;
}

std::vector<std::vector<std::string>> ArdourRun::reports (const std::string& kind) const
{
    std::vector<std::vector<std::string>> found;
    std::stringstream stream (output);

    for (std::string line; std::getline (stream, line);)
    {
        if (line.rfind ("BM|", 0) != 0)
            continue;

        // "BM|set|0|true" asked for as "set" gives {0, true}. A bare "BM|" has no fields, hence
        // the check before front().
        auto fields = split (line.substr (3), '|');

        if (! fields.empty() && fields.front() == kind)
        {
            fields.erase (fields.begin());
            found.push_back (fields);
        }
    }

    return found;
}
