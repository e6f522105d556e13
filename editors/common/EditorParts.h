#pragma once

#include "PopupMessageComponent.h"

#include <KnobValueBox.h>
#include <Meters.h>

#include <juce_audio_processors/juce_audio_processors.h>

// Steps and drawing that every editor of the suite shares.
namespace EditorParts
{
inline constexpr int width = 451;
inline constexpr int height = 588;
inline constexpr int refreshMilliseconds = 100;

// Shown on a meter while the device is not connected: below the meter's range, so empty.
inline constexpr double disconnectedLevelDb = -100.0;

inline const juce::Colour textColour { 0xB2FFFFFF };
inline constexpr float labelHeight = 16.0f;
inline constexpr float captionHeight = 11.0f;

// The knob, its attachment to parameterId and its value box, in that order, with the
// editor listening to the knob.
void makeTrimControl (juce::AudioProcessorEditor& editor, juce::Slider::Listener& listener,
                      juce::AudioProcessorValueTreeState& valueTreeState, const juce::String& parameterId,
                      std::unique_ptr<TrimKnob>& knob,
                      std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                      std::unique_ptr<KnobValueBox>& valueBox);

// A vertical meter without text box, added to the editor and showing initialDb.
void prepareMeter (juce::AudioProcessorEditor& editor, Meter& meter, double initialDb);

// The tick's meter step: the level while the device is connected, empty otherwise.
void showLevel (Meter& meter, bool deviceConnected, double levelDb);

// The tick's panel step: a status text wins, then the block-size problem, then another
// instance; every panel's visibility is set on every tick.
void showPanelFor (const juce::String& statusText, bool bufferSizeIncompatible, bool onlyInstance,
                   PopupMessageComponent& statusPanel, PopupMessageComponent& bufferSizePanel,
                   PopupMessageComponent& instancePanel);

// The toggle's parameter value as the logo rules read it: truncated to an integer.
inline bool isOn (float parameterValue)
{
    return (int) parameterValue != 0;
}

// A picture, whole, stretched into a rectangle; nothing when it did not decode.
void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area);

// "ON" in SemiBold or "OFF" in Light, right of the toggle's caption in the artwork.
void drawToggleCaption (juce::Graphics& g, bool toggleOn, const juce::Font& labelFont, const juce::Font& offFont,
                        juce::Point<int> topLeft);
} // namespace EditorParts
