// Parameters, saved state, programs and bus layouts, checked through the processor that
// the plug-in under test creates for its host.

#include "ThisPluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// What the host should see of one parameter. The default is in the parameter's own units, not in
// the host's 0 to 1 range.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    // Also tells the two kinds apart: tests pick on/off parameters by 2 and gains by 301. The 301
    // steps are -30.0 to 0.0 in tenths, both ends included.
    int steps;
    float defaultValue;
};

struct ExpectedPlugin
{
    const char* name;
    // The root tag of the saved XML. It differs for each plug-in, which is how a block saved by
    // another one can be refused.
    const char* stateIdentifier;
    int channels;
    // The order matters: the saved PARAM elements are compared with this list by position. A new
    // parameter has to be put in at its sorted place.
    std::vector<ExpectedParameter> parametersInIdOrder;
};

const ExpectedParameter autoMute { "autoMute", "Auto Mute", 2, 1.0f };
const ExpectedParameter bypass { "bypass", "Bypass", 2, 0.0f };
const ExpectedParameter trim { "trim", "Input Gain", 301, 0.0f };

const std::vector<ExpectedPlugin> suite {
    { "Brindlemoor Talkback",
      "bmTbParams",
      1,
      { autoMute, { "inTrim", "Input Gain", 301, 0.0f }, { "outTrim", "Output Gain", 301, 0.0f } } },
    { "Brindlemoor Send", "bmSendParams", 2, { bypass, trim } },
    { "Brindlemoor Receive", "bmReceiveParams", 2, { bypass, trim } },
    { "Brindlemoor Talkback Send", "bmtbsparams", 1, { autoMute, trim } },
    { "Brindlemoor Talkback Receive", "bmtbrparams", 1, { autoMute, trim } },
};

// Writes magic, length, text and a closing zero byte, with both integers in little-endian order.
// The length is passed separately from the text so that a test can state a wrong one.
juce::MemoryBlock makeBlock (uint32_t magic, int32_t length, const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt (length);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// A well-formed block: the length counts the UTF-8 bytes of the text without the closing zero.
// Written low byte first, the magic reads "VC2!" in memory.
juce::MemoryBlock makeBlock (const juce::String& text)
{
    return makeBlock (0x21324356, (int32_t) text.getNumBytesAsUTF8(), text);
}

// Puts a space, not a line break, after the declaration, as in the blocks the plug-in saves. The
// children go in unescaped, so the caller answers for their being valid XML.
juce::String xmlText (const juce::String& rootTag, const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + rootTag + ">" + children + "</" + rootTag + ">";
}

// GoogleTest builds a new fixture for each test, so each one starts with a new processor and its
// default values.
class ParametersAndState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cast gives null if the factory returns another type, and the assertion below then
        // ends the test before its body runs.
        processor.reset (dynamic_cast<ThisPluginProcessor*> (createPluginFilter()));
        ASSERT_NE (processor, nullptr);

        // The same tests serve each plug-in in the suite; the name reported by the processor picks
        // the row to test against.
        for (auto& plugin : suite)
            if (processor->getName() == plugin.name)
                expected = &plugin;

        ASSERT_NE (expected, nullptr) << "unknown plug-in " << processor->getName();
    }

    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* p = processor->parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // The raw value is in the parameter's own units, so a gain reads -12.3 here and not its
    // position between 0 and 1.
    float value (const char* id) { return processor->parameters.getRawParameterValue (id)->load(); }

    // Takes a value in the parameter's own units and sets it by the route a host uses, as a
    // normalised value. Rounding to a step and limiting to the range therefore apply: -12.34 ends
    // up as -12.3.
    void setValue (const char* id, float newValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (newValue));
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    // Values to move every parameter away from its default.
    std::map<std::string, float> changedValues() const
    {
        std::map<std::string, float> values;
        // An on/off parameter flips, so 1 becomes 0 and 0 becomes 1. The gains take -12.3, which
        // lies on a tenth step and so is not altered by rounding.
        for (auto& p : expected->parametersInIdOrder)
            values[p.id] = p.steps == 2 ? 1.0f - p.defaultValue : -12.3f;
        return values;
    }

    std::unique_ptr<ThisPluginProcessor> processor;
    // Points into suite, which outlives the fixture. SetUp fails if no row matches, so test bodies
    // can use it without a check.
    const ExpectedPlugin* expected = nullptr;
};

TEST_F (ParametersAndState, ParametersMatchTheirTable)
{
    const auto& params = processor->getParameters();
    // The loop below walks the table, so a parameter that only the processor has would go
    // unnoticed without this count.
    ASSERT_EQ ((size_t) params.size(), expected->parametersInIdOrder.size());

    for (auto& e : expected->parametersInIdOrder)
    {
        SCOPED_TRACE (e.id);
        auto& p = parameter (e.id);
        EXPECT_EQ (p.getName (100), juce::String (e.name));
        EXPECT_EQ (p.getNumSteps(), e.steps);
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), e.defaultValue);
        EXPECT_FLOAT_EQ (value (e.id), e.defaultValue);
        EXPECT_TRUE (p.getLabel().isEmpty());
        EXPECT_TRUE (p.isAutomatable());
        EXPECT_TRUE (p.isDiscrete());
        EXPECT_FALSE (p.isMetaParameter());
        // On/off parameters are held to this as well: they are discrete with two steps, yet do not
        // report themselves as boolean.
        EXPECT_FALSE (p.isBoolean());
        EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST_F (ParametersAndState, OnOffParametersReadAndWriteTheirTexts)
{
    for (auto& e : expected->parametersInIdOrder)
    {
        if (e.steps != 2)
            continue;

        const bool isAutoMute = juce::String (e.id) == "autoMute";
        const juce::String off = isAutoMute ? "Automute Off" : "Off";
        const juce::String on = isAutoMute ? "Automute On" : "On";
        auto& p = parameter (e.id);

        // The switch point is 0.5 and belongs to "on": 0.49 still reads as off.
        const std::vector<std::pair<float, juce::String>> texts { { 0.0f, off }, { 0.49f, off }, { 0.5f, on }, { 1.0f, on } };
        for (auto& [v, text] : texts)
            EXPECT_EQ (p.getText (v, 100), text) << v;

        // Only the parameter's exact "on" text gives 1; any other text here gives 0, even the
        // wording that the other kind of on/off parameter uses.
        const std::vector<std::pair<juce::String, float>> values {
            { on, 1.0f }, { off, 0.0f }, { "yes", 0.0f }, { "", 0.0f }, { isAutoMute ? "On" : "Automute On", 0.0f }
        };
        for (auto& [text, v] : values)
            EXPECT_FLOAT_EQ (p.getValueForText (text), v) << text;
    }
}

TEST_F (ParametersAndState, TrimsStepToATenthAndShowOneDecimal)
{
    // Each row holds the value set, the value expected after stepping and the text shown. -45 and
    // 5 are limited to the ends of the range, and -0.04 rounds to zero, which has to show as "0.0"
    // without a minus sign.
    const std::vector<std::tuple<float, float, juce::String>> cases {
        { -12.34f, -12.3f, "-12.3" }, { 0.0f, 0.0f, "0.0" }, { -30.0f, -30.0f, "-30.0" },
        { -45.0f, -30.0f, "-30.0" },  { 5.0f, 0.0f, "0.0" }, { -0.04f, 0.0f, "0.0" },
    };

    for (auto& e : expected->parametersInIdOrder)
    {
        if (e.steps != 301)
            continue;

        auto& p = parameter (e.id);
        for (auto& [typed, stepped, text] : cases)
        {
            setValue (e.id, typed);
            EXPECT_NEAR (value (e.id), stepped, 1.0e-4f) << e.id << " " << typed;
            EXPECT_EQ (p.getCurrentValueAsText(), text) << e.id << " " << typed;
        }
        // The text gives a normalised value, so it is converted back before it is compared in the
        // parameter's own units.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText ("-7.5")), -7.5f, 1.0e-4f);
    }
}

TEST_F (ParametersAndState, SavedBlockHasMagicLengthOneLineXmlAndZero)
{
    const auto block = save();
    const auto* bytes = static_cast<const char*> (block.getData());

    // The 9 bytes are 4 of magic, 4 of length and the closing zero. Without this check, the reads
    // below could leave the block and the unsigned size minus 9 could wrap round.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // Skips the 8 header bytes and leaves out the closing zero, so the text covers exactly the
    // bytes that the length field counts.
    const juce::String text = juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (
        text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + juce::String (expected->stateIdentifier) + ">"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String (expected->stateIdentifier));
    // Has to stop the test on a mismatch, since the loop below indexes the table once for each
    // child.
    ASSERT_EQ ((size_t) xml->getNumChildElements(), expected->parametersInIdOrder.size());

    int index = 0;
    for (auto* child : xml->getChildIterator())
    {
        auto& e = expected->parametersInIdOrder[(size_t) index++];
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getStringAttribute ("id"), juce::String (e.id));
        // The fallback of -99 equals no default in the table, so a missing value attribute fails
        // here and is not taken for a default.
        EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value", -99.0), e.defaultValue);
        EXPECT_EQ (child->getNumChildElements(), 0);
    }
}

TEST_F (ParametersAndState, ChangedValuesSurviveSaveAndRestore)
{
    const auto changed = changedValues();
    for (auto& [id, v] : changed)
        setValue (id.c_str(), v);

    const auto block = save();

    // Back to the defaults first, so that the values checked below can only have come from the
    // restored block.
    for (auto& e : expected->parametersInIdOrder)
        setValue (e.id, e.defaultValue);

    processor->setStateInformation (block.getData(), (int) block.getSize());

    for (auto& [id, v] : changed)
        EXPECT_NEAR (value (id.c_str()), v, 1.0e-4f) << id;

    // A second save has to match the first byte for byte, which also covers the order of the
    // elements and the way numbers are written.
    EXPECT_EQ (save(), block);
}

TEST_F (ParametersAndState, RootTagInCapitalsIsAccepted)
{
    const auto changed = changedValues();
    juce::String children;
    for (auto& [id, v] : changed)
        children << "<PARAM id=\"" << id << "\" value=\"" << v << "\"/>";

    // Only the root tag is in capitals; the PARAM elements and their ids keep their usual
    // spelling.
    const auto block = makeBlock (xmlText (juce::String (expected->stateIdentifier).toUpperCase(), children));
    processor->setStateInformation (block.getData(), (int) block.getSize());

    for (auto& [id, v] : changed)
        EXPECT_NEAR (value (id.c_str()), v, 1.0e-4f) << id;
}

TEST_F (ParametersAndState, ParametersMissingFromTheBlockKeepTheirValues)
{
    const auto& first = expected->parametersInIdOrder.front();
    const auto& last = expected->parametersInIdOrder.back();
    const auto changed = changedValues();
    // The last parameter is moved off its default and then left out of the block. Were a restore
    // to reset what it does not find, the final check would see the default. Each table row has at
    // least two parameters, so first and last differ.
    setValue (last.id, changed.at (last.id));

    const auto block = makeBlock (xmlText (expected->stateIdentifier, "<PARAM id=\"" + juce::String (first.id) + "\" value=\""
                                                                          + juce::String (changed.at (first.id)) + "\"/>"));
    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_NEAR (value (first.id), changed.at (first.id), 1.0e-4f);
    EXPECT_NEAR (value (last.id), changed.at (last.id), 1.0e-4f);
}

TEST_F (ParametersAndState, NonFiniteValuesKeepTheParametersValue)
{
    const auto changed = changedValues();
    // Besides the plain words there are numbers that strain a parser: 1e999 is beyond the range of
    // a double, and the last two combine a tiny or zero result with a huge exponent. These two
    // must also leave the value as it was, although on paper they are zero or close to it.
    const juce::StringArray values { "nan",      "NaN",   "-nan",   "inf",          "-inf",
                                     "Infinity", "1e999", "-1e999", "0e7098241012", "1e-00002147483648" };

    for (auto& p : expected->parametersInIdOrder)
    {
        for (const auto& text : values)
        {
            SCOPED_TRACE (juce::String (p.id) + " = \"" + text + "\"");
            // Set again for each text, so that one failing row does not spoil the next. As the
            // value is not the default, a fall back to the default is noticed too.
            setValue (p.id, changed.at (p.id));
            const auto block = makeBlock (
                xmlText (expected->stateIdentifier, "<PARAM id=\"" + juce::String (p.id) + "\" value=\"" + text + "\"/>"));
            processor->setStateInformation (block.getData(), (int) block.getSize());

            EXPECT_TRUE (std::isfinite (value (p.id)));
            EXPECT_NEAR (value (p.id), changed.at (p.id), 1.0e-4f);
            // The host reads this normalised value, not the raw one checked above, so it is
            // checked separately.
            const auto normalised = parameter (p.id).getValue();
            EXPECT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << normalised;
        }
    }
}

TEST_F (ParametersAndState, ForeignOrBrokenBlocksChangeNothing)
{
    juce::String children;
    // The elements carry changed values while the processor holds its defaults, so even a block
    // that is applied in part alters the saved state.
    for (auto& [id, v] : changedValues())
        children << "<PARAM id=\"" << id << "\" value=\"" << v << "\"/>";

    // Any tag but the plug-in's own will do: Send is given Receive's, and the others are given
    // Send's.
    const auto other = juce::String (expected->stateIdentifier) == "bmSendParams" ? "bmReceiveParams" : "bmSendParams";
    const auto good = xmlText (expected->stateIdentifier, children);
    const auto goodBlock = makeBlock (good);

    const std::vector<std::pair<const char*, juce::MemoryBlock>> blocks {
        { "another plug-in's block", makeBlock (xmlText (other, children)) },
        { "eight bytes", juce::MemoryBlock (goodBlock.getData(), 8) },
        { "empty", juce::MemoryBlock() },
        { "wrong magic", makeBlock (0x21324357, (int32_t) good.getNumBytesAsUTF8(), good) },
        { "bad xml", makeBlock (good.replace ("</", "<")) },
        { "length zero", makeBlock (0x21324356, 0, good) },
        { "negative length", makeBlock (0x21324356, (int32_t) 0x80000000, good) },
        { "length past the data, text cut inside an element",
          [&] {
              // Cuts three characters before the first "/>", which leaves the first PARAM
              // unclosed. The stated length is larger than even the uncut text, so the reader has
              // to stop at the end of the data.
              auto cut = good.substring (0, good.indexOf ("/>") - 3);
              return makeBlock (0x21324356, (int32_t) good.getNumBytesAsUTF8() + 100, cut);
          }() },
        { "text starting with a zero byte", makeBlock (0x21324356, 4, juce::String()) },
        { "processing instruction followed by text inside the root",
          makeBlock (good.replaceFirstOccurrenceOf ("<PARAM", "<?pi?>x<PARAM")) },
        { "character reference cut off by the end of the text",
          makeBlock (good.substring (0, good.indexOf ("<PARAM")) + "&#x4") },
        { "entity of no known name, read as more XML", makeBlock (good.replaceFirstOccurrenceOf ("<PARAM", "&<x>&#x;<PARAM")) },
        { "character reference without digits", makeBlock (good.replaceFirstOccurrenceOf ("<PARAM", "&#;<PARAM")) },
        { "character reference cut off inside a value", makeBlock (good.substring (0, good.indexOf ("value=\"") + 7) + "&#x") },
        { "text that is not valid UTF-8",
          [&] {
              // Replaces the closing root tag with bytes that are not valid UTF-8: two
              // continuation bytes with no lead byte, then a lead byte with nothing after it. They
              // stay in a std::string because a juce::String is meant to hold valid text.
              auto text = good.substring (0, good.lastIndexOf ("<")).toStdString() + "<\x93\x8c\xc2";
              juce::MemoryOutputStream out;
              out.writeInt (0x21324356);
              // The length reaches 40 bytes too far and no closing zero is written, so only the
              // size of the block marks where the text ends.
              out.writeInt ((int) text.size() + 40);
              out.write (text.data(), text.size());
              return out.getMemoryBlock();
          }() },
    };

    // One reference serves all rows, since none of them may change the state. After a failure,
    // later rows can fail as well, so look at the first one reported.
    const auto before = save();
    for (auto& [what, block] : blocks)
    {
        processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (save(), before) << what;
    }
}

TEST_F (ParametersAndState, LengthPastTheDataReadsUpToTheEnd)
{
    const auto changed = changedValues();
    juce::String children;
    for (auto& [id, v] : changed)
        children << "<PARAM id=\"" << id << "\" value=\"" << v << "\"/>";
    const auto text = xmlText (expected->stateIdentifier, children);

    // Here the length is 1000 too large but the text is complete, so its values must be taken. A
    // wrong length alone is no reason to refuse a block; the cut text in the test above is refused
    // because its XML is broken.
    const auto block = makeBlock (0x21324356, (int32_t) text.getNumBytesAsUTF8() + 1000, text);
    processor->setStateInformation (block.getData(), (int) block.getSize());

    for (auto& [id, v] : changed)
        EXPECT_NEAR (value (id.c_str()), v, 1.0e-4f) << id;
}

TEST_F (ParametersAndState, OneUnnamedProgram)
{
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    // Program 3 does not exist and the rename has no effect: the index stays 0 and the name stays
    // empty.
    processor->setCurrentProgram (3);
    processor->changeProgramName (0, "renamed");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_TRUE (processor->getProgramName (0).isEmpty());
}

TEST_F (ParametersAndState, IdentityTowardsTheHost)
{
    EXPECT_EQ (processor->getName(), juce::String (expected->name));
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    // The default layout, before any host has asked for another, already has the plug-in's own
    // channel count on both sides.
    EXPECT_EQ (processor->getMainBusNumInputChannels(), expected->channels);
    EXPECT_EQ (processor->getMainBusNumOutputChannels(), expected->channels);
}

TEST_F (ParametersAndState, OnlyItsOwnChannelSetInAndOutIsAccepted)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto disabled = juce::AudioChannelSet::disabled();
    const auto own = expected->channels == 1 ? mono : stereo;
    const auto otherSet = expected->channels == 1 ? stereo : mono;

    // Input, output and whether the pair is accepted. The first row alone is accepted; mono to
    // stereo and stereo to mono are refused for either kind of plug-in, as is a disabled bus on
    // one side.
    const std::vector<std::tuple<juce::AudioChannelSet, juce::AudioChannelSet, bool>> layouts {
        { own, own, true },
        { otherSet, otherSet, false },
        { mono, stereo, false },
        { stereo, mono, false },
        { disabled, own, false },
        { own, disabled, false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
    };

    for (auto& [in, out, accepted] : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        // This only asks about the layout and does not apply it, so the rows do not affect each
        // other.
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), accepted)
            << in.getDescription() << " -> " << out.getDescription();
    }
}
} // namespace
