// Ardour's VST3 scanner, run on each bundle as Ardour runs it before loading a plug-in: it must
// scan cleanly and index the class identifier and identity hosts store in their projects.

#include "TestNames.h"
#include "Vst3Bundles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Debian installs the scanner in Ardour's own library folder (/usr/lib/ardour<major>).
std::optional<fs::path> findScanner()
{
    // With an error code, a missing /usr/lib yields an empty range instead of an exception, and
    // the scanner counts as not found.
    std::error_code error;

    for (const auto& entry : fs::directory_iterator ("/usr/lib", error))
    {
        const auto candidate = entry.path() / "ardour-vst3-scanner";

        // rfind from position 0 is a prefix test: "ardour8" passes, "libardour" does not. With
        // several installed, the first in directory order wins, and that order is unspecified.
        if (entry.path().filename().string().rfind ("ardour", 0) == 0 && fs::exists (candidate))
            return candidate;
    }

    return std::nullopt;
}

struct ScanResult
{
    // Stays at -1 if the command could not be started, so that case cannot pass for a clean scan.
    int status = -1;
    std::string output;
};

ScanResult scan (const fs::path& scanner, const fs::path& bundle, const fs::path& cacheHome)
{
    // The library path lets the scanner find Ardour's libraries beside it. The quotes hold paths
    // with spaces together, and stderr is merged because popen reads only stdout.
    const auto command = "env LD_LIBRARY_PATH='" + scanner.parent_path().string() + "' XDG_CACHE_HOME='" + cacheHome.string()
                         + "' '" + scanner.string() + "' --force --verbose '" + bundle.string() + "' 2>&1";
    ScanResult result;

    if (auto* pipe = popen (command.c_str(), "r"))
    {
        std::array<char, 4096> chunk {};

        // Reads until the scanner closes its output. The length is passed along because a chunk
        // has no closing zero.
        while (const auto read = std::fread (chunk.data(), 1, chunk.size(), pipe))
            result.output.append (chunk.data(), read);

        // Waits for the scanner and returns its wait status, which is zero only for a normal exit
        // with code 0.
        result.status = pclose (pipe);
    }

    return result;
}

// <bundle>.vst3/Contents/x86_64-linux/<bundle>.so -> <bundle>.vst3
fs::path bundleFolderOf (const char* library)
{
    return fs::path (library).parent_path().parent_path().parent_path();
}

class ArdourScanner : public testing::TestWithParam<Vst3Bundle>
{
protected:
    void SetUp() override
    {
#if BM_SANITIZED_BUNDLES
        GTEST_SKIP() << "bundles built with a sanitizer only load into programs built with it";
#endif
        scanner = findScanner();

        // Checked before the cache folder is made, so a skipped test leaves nothing behind.
        if (! scanner.has_value())
            GTEST_SKIP() << "Ardour's ardour-vst3-scanner is not installed (Debian package 'ardour'; scripts/install-packages.sh "
                            "installs it)";

        // The bundle name and process id keep tests running in parallel out of each other's cache.
        cacheHome =
            fs::temp_directory_path() / ("bm-ardour-cache-" + testNameOf (GetParam().name) + "-" + std::to_string (getpid()));
        fs::create_directories (cacheHome);
    }

    void TearDown() override
    {
        std::error_code ignored;
        // Also runs after a skip, when the path is still empty and nothing is removed. Errors go
        // into the code instead of being thrown.
        fs::remove_all (cacheHome, ignored);
    }

    std::optional<fs::path> scanner;
    fs::path cacheHome;
};

TEST_P (ArdourScanner, IndexesTheBundleWithItsIdentity)
{
    const auto result = scan (*scanner, bundleFolderOf (GetParam().library), cacheHome);

    ASSERT_EQ (result.status, 0) << result.output;
    EXPECT_EQ (result.output.find ("[ERROR]"), std::string::npos) << result.output;
    EXPECT_NE (result.output.find ("Found Plugin: " + std::string (GetParam().name)), std::string::npos) << result.output;

    const auto channels = std::to_string (GetParam().channels);
    // Searched for as one string, so attribute order and spacing count too. A stereo bundle must
    // show n_inputs="2" n_outputs="2".
    const auto expectedInfo = "<VST3Info uid=\"" + std::string (GetParam().componentId) + "\" name=\"" + GetParam().name
                              + "\" vendor=\"Brindlemoor\" category=\"Fx|Tools\" version=\"1.2.2\" sdk-version=\"VST 3.7.2\""
                              + " url=\"https://www.brindlemoor.com\" email=\"\" n_inputs=\"" + channels + "\" n_outputs=\""
                              + channels + "\" n_aux_inputs=\"0\" n_aux_outputs=\"0\" n_midi_inputs=\"0\" n_midi_outputs=\"0\">";
    EXPECT_NE (result.output.find (expectedInfo), std::string::npos) << "expected " << expectedInfo << "\nin\n" << result.output;

    EXPECT_FALSE (fs::is_empty (cacheHome)) << "the scanner writes its index into the private cache folder";
}

INSTANTIATE_TEST_SUITE_P (Bundles, ArdourScanner, testing::ValuesIn (vst3Bundles),
                          [] (const auto& row) { return testNameOf (row.param.name); });
} // namespace
