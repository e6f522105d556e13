// Each bundle exports its format's entry points and nothing else: exported library symbols
// would pin the module in the host's memory and could clash with the host's own.

#include "TestNames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace
{
// Checks the dynamic symbols of built plug-in bundles against the exact set that each one's format
// calls for. A table pairs every library path with one of three shared sets, and a parameterised
// test runs once per row. The test has nm list the library through a shell, parses the listing
// into a set and compares the two sets. Because whole sets are compared, a missing entry point
// fails just as an extra symbol does.
struct Bundle
{
    const char* name;
    const char* library;
    std::set<std::string> exports;
};

// GoogleTest finds this by argument-dependent lookup when it prints a row, so a failure shows the
// bundle's name and not the struct's bytes.
std::ostream& operator<< (std::ostream& os, const Bundle& bundle)
{
    return os << bundle.name;
}

// These sets must stay above the table: objects in one source file are initialised in order of
// definition, and each row copies its set.
const std::set<std::string> vst3EntryPoints { "GetPluginFactory", "ModuleEntry", "ModuleExit" };
const std::set<std::string> lv2EntryPoints { "lv2_descriptor", "lv2ui_descriptor" };
const std::set<std::string> aaxEntryPoints { "ACFCanUnloadNow",      "ACFGetClassFactory",   "ACFGetSDKVersion",
                                             "ACFRegisterComponent", "ACFRegisterPlugin",    "ACFShutdown",
                                             "ACFStartup",           "GetEffectDescriptions" };

const Bundle bundles[] {
    { "Brindlemoor Talkback VST3", BM_VST3_BrindlemoorTalkback, vst3EntryPoints },
    { "Brindlemoor Receive VST3", BM_VST3_BrindlemoorReceive, vst3EntryPoints },
    { "Brindlemoor Send VST3", BM_VST3_BrindlemoorSend, vst3EntryPoints },
    { "Brindlemoor Talkback Receive VST3", BM_VST3_BrindlemoorTalkbackReceive, vst3EntryPoints },
    { "Brindlemoor Talkback Send VST3", BM_VST3_BrindlemoorTalkbackSend, vst3EntryPoints },
    { "Brindlemoor Talkback LV2", BM_LV2_BrindlemoorTalkback, lv2EntryPoints },
    { "Brindlemoor Receive LV2", BM_LV2_BrindlemoorReceive, lv2EntryPoints },
    { "Brindlemoor Send LV2", BM_LV2_BrindlemoorSend, lv2EntryPoints },
    { "Brindlemoor Talkback Receive LV2", BM_LV2_BrindlemoorTalkbackReceive, lv2EntryPoints },
    { "Brindlemoor Talkback Send LV2", BM_LV2_BrindlemoorTalkbackSend, lv2EntryPoints },
    { "Brindlemoor Send AAX", BM_AAX_BrindlemoorSend, aaxEntryPoints },
    { "Brindlemoor Talkback Receive AAX", BM_AAX_BrindlemoorTalkbackReceive, aaxEntryPoints },
    { "Brindlemoor Talkback Send AAX", BM_AAX_BrindlemoorTalkbackSend, aaxEntryPoints },
};

// The names `nm -D --defined-only` lists, as a host's dynamic linker sees them.
std::set<std::string> definedDynamicSymbols (const std::string& library, int& status)
{
    std::string listing;

    if (auto* pipe = popen (("nm -D --defined-only '" + library + "' 2>&1").c_str(), "r"))
    {
        std::array<char, 4096> chunk {};

        // The loop ends when fread returns 0. The count goes to append because the chunk carries
        // no terminating zero.
        while (const auto read = std::fread (chunk.data(), 1, chunk.size(), pipe))
            listing.append (chunk.data(), read);

        // pclose waits for nm to end and gives its wait status, which is 0 only for a normal exit
        // with code 0.
        status = pclose (pipe);
    }

    std::set<std::string> symbols;
    std::istringstream lines (listing);

    // The name is what follows the last space: "0000000000001139 T ModuleExit" gives "ModuleExit".
    // A line without a space is kept whole, since npos + 1 wraps to 0.
    for (std::string line; std::getline (lines, line);)
        symbols.insert (line.substr (line.find_last_of (' ') + 1));

    return symbols;
}

class BundleExports : public testing::TestWithParam<Bundle>
{};

TEST_P (BundleExports, OnlyTheEntryPoints)
{
    // Stays -1 if popen fails, so a listing that was never made cannot count as a success.
    int status = -1;
    const auto symbols = definedDynamicSymbols (GetParam().library, status);

    ASSERT_EQ (status, 0);
    EXPECT_EQ (symbols, GetParam().exports);
}

INSTANTIATE_TEST_SUITE_P (Bundles, BundleExports, testing::ValuesIn (bundles),
                          [] (const auto& row) { return testNameOf (row.param.name); });
} // namespace
