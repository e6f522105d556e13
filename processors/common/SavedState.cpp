#include "SavedState.h"

#include <cmath>

namespace SavedState
{
namespace
{
// The framework's XML reader never returns from a processing instruction followed by text
// inside an element. A saved state has none (only the declaration before its root), so a
// text holding one is refused rather than read.
bool holdsProcessingInstructionInsideRoot (const juce::String& xmlText)
{
    for (int tag = xmlText.indexOfChar ('<'); tag >= 0; tag = xmlText.indexOfChar (tag + 1, '<'))
    {
        const auto next = xmlText[tag + 1];
        if (next != '?' && next != '!')
            return xmlText.indexOf (tag, "<?") >= 0;
    }

    return false;
}

// Whether the text after an '&' opens one of XML's own entities or a numeric character
// reference, closed by ';'.
bool opensPlainReference (const juce::String& text)
{
    for (auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        if (text.startsWith (entity))
            return true;

    if (! text.startsWithChar ('#'))
        return false;

    const auto hex = text[1] == 'x' || text[1] == 'X';
    const auto digitsStart = hex ? 2 : 1;
    const auto end = text.indexOfChar (';');
    const auto digits = text.substring (digitsStart, end);

    return end > digitsStart && end - digitsStart <= (hex ? 8 : 12)
           && digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789");
}

// The framework's XML reader steps past the end of a text when a character reference runs into
// it, and reads an entity it does not know as more XML, with the same fault inside. A saved
// state holds only XML's own entities and numeric references, so a text with any other '&' is
// refused.
bool holdsOtherReferences (const juce::String& xmlText)
{
    for (auto ampersand = xmlText.indexOfChar ('&'); ampersand >= 0; ampersand = xmlText.indexOfChar (ampersand + 1, '&'))
        if (! opensPlainReference (xmlText.substring (ampersand + 1, ampersand + 16)))
            return true;

    return false;
}

// The framework's number reader overflows on an exponent of ten digits or more ("0e7098241012").
// No saved value has one (a float's exponent has two), so such a value is refused unread.
bool holdsOverlongExponent (const juce::String& text)
{
    for (auto c = text.getCharPointer(); ! c.isEmpty(); ++c)
    {
        if (*c != 'e' && *c != 'E')
            continue;

        auto digit = c + 1;
        if (*digit == '+' || *digit == '-')
            ++digit;
        while (*digit == '0')
            ++digit;

        int digits = 0;
        for (; digit.isDigit(); ++digit)
            ++digits;

        if (digits >= 10)
            return true;
    }

    return false;
}

// A value that is not a finite number (NaN, an infinity, an exponent past reading) sets nothing:
// the parameter keeps its value, as when it is missing.
void dropNonFiniteValues (juce::ValueTree& tree)
{
    for (auto index = tree.getNumChildren(); --index >= 0;)
    {
        const auto value = tree.getChild (index).getProperty ("value");
        if (holdsOverlongExponent (value.toString()) || ! std::isfinite ((double) value))
            tree.removeChild (index, nullptr);
    }
}

// A restored tree that lacks a parameter must leave it at its current value; left out,
// the framework would reset it to its default.
void addMissingParameters (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    std::map<juce::String, juce::RangedAudioParameter*> byId; // the tree keeps its children in ID order

    for (auto* p : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            byId[ranged->getParameterID()] = ranged;

    for (auto& [id, parameter] : byId)
    {
        if (tree.getChildWithProperty ("id", id).isValid())
            continue;

        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        tree.appendChild (child, nullptr);
    }
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const void* data, int sizeInBytes)
{
    constexpr uint32_t magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return {};

    // The framework's XML reader runs past the end of malformed UTF-8, so text that is not
    // valid UTF-8 is refused before it is parsed.
    const auto* text = static_cast<const char*> (data) + 8;
    const auto textBytes = juce::jmin (sizeInBytes - 8, length);

    if (! juce::CharPointer_UTF8::isValidString (text, textBytes))
        return {};

    const auto xmlText = juce::String::fromUTF8 (text, textBytes);

    if (holdsProcessingInstructionInsideRoot (xmlText) || holdsOtherReferences (xmlText))
        return {};

    return juce::parseXML (xmlText);
}

void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination)
{
    destination.reset();

    if (const auto xml = parameters.copyState().createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void read (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    const auto xml = parse (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    dropNonFiniteValues (tree);
    addMissingParameters (tree, parameters);
    parameters.replaceState (tree);
}
} // namespace SavedState
