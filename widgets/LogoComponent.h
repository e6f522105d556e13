#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pulse-line emblem at the top of every editor: orange while the plug-in passes audio,
// grey while it is auto-muted or bypassed; it fades in when it turns orange again.
class LogoComponent : public juce::Component, public juce::Timer
{
public:
    LogoComponent();
    ~LogoComponent() override;

    // The owner's step on each refresh tick: turning active restarts the fade from transparent,
    // turning inactive stops it and shows grey at once. An unchanged state does nothing.
    void showActive (bool shouldBeActive);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

private:
    static constexpr int width = 41;
    static constexpr int height = 13;
    static constexpr int fadeIntervalMilliseconds = 33;
    static constexpr float fadeStep = 0.05f;

    juce::Path logoPath;
    std::unique_ptr<juce::Drawable> logoDrawable;
    bool active = true;
    float fadeAlpha = 1.0f;
    juce::Colour logoColour { 0xFFE04726 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoComponent)
};
