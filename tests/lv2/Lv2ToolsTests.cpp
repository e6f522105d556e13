// lilv's command-line tools, which read the bundles' descriptions as every lilv-based host
// (Ardour, Carla, jalv, Qtractor) does: the five plug-ins with their URIs, names and ports.

#include "Lv2Bundles.h"
#include "Lv2Tools.h"
#include "TestNames.h"

#include <gtest/gtest.h>

namespace
{
class Lv2Tool : public testing::Test
{
protected:
    // Skipping here keeps the test body from running. The path is set anew before each test, so
    // one that extends LV2_PATH doesn't affect the next.
    void SetUp() override
    {
        if (Lv2Tools::find ("lv2ls").isEmpty() || Lv2Tools::find ("lv2info").isEmpty())
            GTEST_SKIP() << "lilv's tools are not installed (Debian package 'lilv-utils'; scripts/install-packages.sh "
                            "installs it)";

        setenv ("LV2_PATH", Lv2Tools::searchPath().toRawUTF8(), 1);
    }
};

// Takes the parameter through WithParamInterface because Lv2Tool already brings testing::Test;
// TestWithParam would bring it a second time.
class Lv2Info : public Lv2Tool, public testing::WithParamInterface<Lv2Bundle>
{};

TEST_F (Lv2Tool, ListsTheFivePluginsByTheirUris)
{
    const auto listing = Lv2Tools::run ({ Lv2Tools::find ("lv2ls") });
    ASSERT_EQ (listing.status, 0) << listing.output;

    juce::StringArray expected;
    for (const auto& bundle : lv2Bundles)
        expected.add (bundle.uri);
    expected.sort (false);

    // Trimmed so that a final newline cannot count as an empty entry. With both lists sorted the
    // order doesn't matter, but a missing, extra or repeated URI fails.
    auto listed = juce::StringArray::fromLines (listing.output.trim());
    listed.sort (false);
    EXPECT_EQ (listed, expected) << listing.output;
}

TEST_F (Lv2Tool, ListsTheFivePluginsByTheirNames)
{
    const auto listing = Lv2Tools::run ({ Lv2Tools::find ("lv2ls"), "--names" });
    ASSERT_EQ (listing.status, 0) << listing.output;

    for (const auto& bundle : lv2Bundles)
        EXPECT_TRUE (juce::StringArray::fromLines (listing.output).contains (bundle.name)) << listing.output;
}

// "Port 3:" ... up to the next port: its types, symbol and name.
struct Port
{
    juce::StringArray types;
    juce::String symbol, name;
};

std::vector<Port> portsIn (const juce::String& info)
{
    std::vector<Port> ports;
    // Where a bare URL line belongs. A line that no branch below knows sets it to null, so that
    // URLs listed under some other property are not counted as port types.
    juce::StringArray* types = nullptr;

    for (auto line : juce::StringArray::fromLines (info))
    {
        line = line.trim();

        if (line.startsWith ("Port ") && line.endsWith (":"))
        {
            ports.emplace_back();
            // Taken again for each port, since emplace_back may move the vector's elements and
            // leave the old pointer dangling.
            types = &ports.back().types;
        }
        else if (! ports.empty())
        {
            if (line.startsWith ("Type:"))
                types->add (line.fromFirstOccurrenceOf ("Type:", false, false).trim());
            else if (line.startsWith ("Symbol:"))
                ports.back().symbol = line.fromFirstOccurrenceOf ("Symbol:", false, false).trim();
            else if (line.startsWith ("Name:"))
                ports.back().name = line.fromFirstOccurrenceOf ("Name:", false, false).trim();
            else if (line.startsWith ("http://") && types != nullptr)
                types->add (line); // a port's further types, one a line
            else
                types = nullptr;
        }
    }

    return ports;
}

// The labels under "Presets:", one a line, up to the empty line that ends the list.
juce::StringArray presetLabelsIn (const juce::String& info)
{
    juce::StringArray labels;
    auto inPresets = false;

    for (const auto& line : juce::StringArray::fromLines (info))
    {
        // Only a line with nothing in it ends the list. One of spaces alone is kept and trimmed to
        // an empty label, which is how a blank preset shows: "Presets:", "  Soft", "   ", "" give
        // "Soft" and "".
        if (line.trim().startsWith ("Presets:"))
            inPresets = true;
        else if (inPresets && line.isEmpty())
            break;
        else if (inPresets)
            labels.add (line.trim());
    }

    return labels;
}

// LV2's own description of the plug-in classes, which names them for hosts.
const juce::File lv2CoreBundle ("/usr/lib/lv2/core.lv2");

TEST_P (Lv2Info, FilesThePluginWithUtilitiesAndListsNoBlankPreset)
{
    if (! lv2CoreBundle.isDirectory())
        GTEST_SKIP() << "LV2's core bundle is not installed (Debian package 'lv2-dev')";

    // The classes beside the bundles, as a host's search path has them, without other plug-ins.
    const auto classes = juce::File::createTempFile ("lv2-classes");
    // createTempFile only picks an unused name; the folder has to be made before the link can go
    // into it.
    ASSERT_TRUE (classes.createDirectory());
    ASSERT_TRUE (lv2CoreBundle.createSymbolicLink (classes.getChildFile ("core.lv2"), false));
    // Replaces the path set by the fixture, keeping the build's bundles and adding only the linked
    // core.
    setenv ("LV2_PATH", (Lv2Tools::searchPath() + ":" + classes.getFullPathName()).toRawUTF8(), 1);

    const auto info = Lv2Tools::run ({ Lv2Tools::find ("lv2info"), GetParam().uri });
    // The false keeps the deletion from following the link into the installed core bundle. It
    // comes before the status check, whose failure would leave the test and the folder behind.
    classes.deleteRecursively (false);
    ASSERT_EQ (info.status, 0) << info.output;

    // Hosts sort their plug-in lists by this class, as they do the VST3 by its Fx|Tools.
    EXPECT_TRUE (info.output.contains ("Class:             Utility Plugin\n")) << info.output;
    EXPECT_FALSE (presetLabelsIn (info.output).contains ("")) << "a blank entry in the host's preset menu:\n" << info.output;
}

const juce::String lv2Core ("http://lv2plug.in/ns/lv2core#"), atom ("http://lv2plug.in/ns/ext/atom#AtomPort");

// A port carries its kind and its direction as separate types, so it counts only when it has both.
int countPorts (const std::vector<Port>& ports, const juce::String& kind, const char* direction)
{
    return (int) std::count_if (ports.begin(), ports.end(), [&] (const Port& port) {
        return port.types.contains (kind) && port.types.contains (lv2Core + direction);
    });
}

TEST_P (Lv2Info, DescribesThePluginWithItsEditorAndPorts)
{
    const auto info = Lv2Tools::run ({ Lv2Tools::find ("lv2info"), GetParam().uri });
    ASSERT_EQ (info.status, 0) << info.output;

    EXPECT_TRUE (info.output.contains ("Name:              " + juce::String (GetParam().name) + "\n")) << info.output;
    EXPECT_TRUE (info.output.contains ("Author:            Brindlemoor\n")) << info.output;
    EXPECT_TRUE (info.output.contains (juce::String (GetParam().uri) + ":UI")) << "its editor: " << info.output;
    EXPECT_TRUE (info.output.contains ("http://lv2plug.in/ns/ext/state#interface")) << "its saved state: " << info.output;

    const auto ports = portsIn (info.output);
    const auto channels = GetParam().channels;

    struct Row
    {
        juce::String kind;
        const char* direction;
        int count;
        const char* what;
    };
    // The audio rows follow the bundle's channel count; the other four are the same for every
    // bundle.
    const Row rows[] {
        { lv2Core + "AudioPort", "InputPort", channels, "the track's audio" },
        { lv2Core + "AudioPort", "OutputPort", channels, "the audio back to the track" },
        { atom, "InputPort", 1, "parameters, state and the host's time" },
        { atom, "OutputPort", 1, "parameter changes to the host" },
        { lv2Core + "ControlPort", "InputPort", 2, "free-wheeling and enabled" },
        { lv2Core + "ControlPort", "OutputPort", 1, "the latency" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (countPorts (ports, row.kind, row.direction), row.count) << row.what << ":\n" << info.output;

    // The five are the atom and control ports above: 1 + 1 + 2 + 1. A bundle with two channels
    // thus has 2 * 2 + 5 = 9. A port of a kind not in the rows would pass them and fail here.
    EXPECT_EQ (ports.size(), (size_t) (2 * channels + 5)) << info.output;

    // A port whose symbol or name line never came still has the empty string it started with.
    for (const auto& port : ports)
    {
        EXPECT_FALSE (port.symbol.isEmpty()) << info.output;
        EXPECT_FALSE (port.name.isEmpty()) << info.output;
    }
}

// Runs both parameterised tests once for each bundle. The names go through testNameOf because
// gtest accepts only letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P (Bundles, Lv2Info, testing::ValuesIn (lv2Bundles),
                          [] (const auto& row) { return testNameOf (row.param.name); });
} // namespace
