#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The bundles of the build as JUCE's own hosts load them, as a DAW does: described (the VST3
// bundle folder scanned, the LV2 plug-in looked up by its URI), then an instance created.
enum class BundleFormat
{
    vst3,
    lv2
};

struct HostedBundle
{
    const char* name;
    BundleFormat format;
    const char* library; // the bundle's shared library
    const char* lv2Uri;  // for LV2: the plug-in's URI
    int channels;
};

std::ostream& operator<< (std::ostream& os, const HostedBundle& bundle);

// "Vst3_BrindlemoorTalkback", "Lv2_BrindlemoorTalkback"
std::string caseNameOf (const HostedBundle& bundle);

// The five plug-ins as VST3, then as LV2.
const std::vector<HostedBundle>& hostedBundles();

// Both formats' hosts. The LV2 host finds plug-ins at its default places only, so a test program
// that hosts LV2 adds the PrivateLv2Home environment.
class BundleHost
{
public:
    // The one description found for the bundle; null, with the reason in error, otherwise.
    std::unique_ptr<juce::PluginDescription> describe (const HostedBundle& bundle, juce::String& error);

    std::unique_ptr<juce::AudioPluginInstance> load (const HostedBundle& bundle, double sampleRate, int blockSize,
                                                     juce::String& error);

    juce::AudioPluginFormat& formatOf (const HostedBundle& bundle);

private:
    juce::VST3PluginFormat vst3;
    std::unique_ptr<juce::LV2PluginFormat> lv2;
};

// The framework's GUI layer and message thread for a test program that hosts bundles without a
// GUI entry point of its own.
class JuceHost : public testing::Environment
{
public:
    void SetUp() override { framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { framework.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
};

// For the test program's life, its home is a private folder whose ~/.lv2 holds the build's
// bundles only: bundles a user installed never stand in for the ones under test.
class PrivateLv2Home : public testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    juce::File home;
};
