#pragma once

#include "EditorProbes.h"
#include "MessagePump.h"
#include "PluginInstance.h"
#include "Snapshot.h"

#include <BmToggleButton.h>
#include <LogoComponent.h>
#include <Meters.h>
#include <PeakReadout.h>
#include <PopupMessageComponent.h>
#include <TrimKnob.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The controls of an editor, found among its children by their kind and order.
struct EditorControls
{
    explicit EditorControls (juce::Component& editor)
        : knobs (EditorProbes::childrenOfType<TrimKnob> (editor))
        , meters (EditorProbes::childrenOfType<Meter> (editor))
        , readouts (EditorProbes::childrenOfType<PeakReadout> (editor))
        , toggle (*EditorProbes::childrenOfType<BmToggleButton> (editor).at (0))
        , logo (*EditorProbes::childrenOfType<LogoComponent> (editor).at (0))
    {
        // A fresh editor's panels tell themselves apart by their text: the status panel has none yet.
        for (auto* panel : EditorProbes::childrenOfType<PopupMessageComponent> (editor))
        {
            const auto& text = panel->getMessage();
            auto*& slot = text.isEmpty() ? statusPanel : text.startsWith ("Your DAW") ? bufferSizePanel : instancePanel;
            slot = panel;
        }
    }

    Meter& leftMeter() const { return *meters.at (0); }
    Meter& rightMeter() const { return *meters.at (1); }

    std::vector<TrimKnob*> knobs;
    std::vector<Meter*> meters;
    std::vector<PeakReadout*> readouts;
    BmToggleButton& toggle;
    LogoComponent& logo;
    PopupMessageComponent* statusPanel = nullptr;
    PopupMessageComponent* bufferSizePanel = nullptr;
    PopupMessageComponent* instancePanel = nullptr;
};

// What the processor reports, and which popup panel the editor must show for it.
struct PanelCase
{
    const char* name;
    const char* statusText;
    bool bufferSizeIncompatible;
    bool onlyInstance;
    int visiblePanel; // PopupKind, or -1 for none
};

// A plug-in's processor and its editor, whose refresh tick the tests drive themselves.
template <typename Processor, typename Editor>
class EditorFixture : public testing::Test
{
protected:
    EditorFixture() { editor->stopTimer(); }

    static std::unique_ptr<Editor> createEditorFor (Processor& instance)
    {
        return std::unique_ptr<Editor> (dynamic_cast<Editor*> (instance.createEditor()));
    }

    void setParameter (const char* id, float value) { setParameterValue (*processor, id, value); }

    float parameterValue (const char* id) const { return processor->parameters.getRawParameterValue (id)->load(); }

    juce::Image render() { return renderComponent (*editor); }

    // The processor's state of the case, taken up at the next tick.
    void reportPanelCase (const PanelCase& p)
    {
        processor->deviceLink.statusMessage.set (p.statusText);
        processor->deviceLink.bufferSizeIncompatible = p.bufferSizeIncompatible;
        processor->engine.onlyInstance = p.onlyInstance;
        editor->timerCallback();
    }

    PopupMessageComponent* panelOfKind (int kind) const
    {
        return kind == PopupKind::status            ? controls.statusPanel
               : kind == PopupKind::bufferSize      ? controls.bufferSizePanel
               : kind == PopupKind::anotherInstance ? controls.instancePanel
                                                    : nullptr;
    }

    void expectOnlyPanelVisible (int kind)
    {
        for (const auto panelKind : { PopupKind::status, PopupKind::bufferSize, PopupKind::anotherInstance })
            EXPECT_EQ (panelOfKind (panelKind)->isVisible(), kind == panelKind) << "panel kind " << panelKind;
    }

    // The links the instance panel of an editor asks the browser to open on a click.
    static std::vector<juce::String> clickInstancePanelLink (PopupMessageComponent& panel)
    {
        std::vector<juce::String> opened;
        panel.openInBrowser = [&opened] (const juce::URL& url) { opened.push_back (url.toString (true)); };
        EditorProbes::childrenOfType<juce::Button> (panel).at (0)->triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&opened] { return ! opened.empty(); }, 2000));
        return opened;
    }

    std::unique_ptr<Processor> processor = createPluginInstance<Processor>();
    std::unique_ptr<Editor> editor = createEditorFor (*processor);
    EditorControls controls { *editor };
};
