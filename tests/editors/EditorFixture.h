#pragma once

#include "MessagePump.h"
#include "PluginInstance.h"
#include "Snapshot.h"

#include <PopupKind.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A control and the bounds the artwork expects it at.
struct Placement
{
    const char* name;
    juce::Component* component;
    juce::Rectangle<int> bounds;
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

    juce::Image render() { return renderComponent (*editor); }

    // A fresh editor: the fixed window, its refresh tick running ten times a second.
    void expectFixedWindowRefreshingEveryTenthOfASecond()
    {
        const auto fresh = createEditorFor (*processor);
        ASSERT_NE (fresh, nullptr);
        EXPECT_EQ (fresh->getWidth(), 451);
        EXPECT_EQ (fresh->getHeight(), 588);
        EXPECT_FALSE (fresh->isResizable());
        EXPECT_TRUE (fresh->isTimerRunning());
        EXPECT_EQ (fresh->getTimerInterval(), 100);
    }

    // Each control at its bounds, a child of the editor.
    void expectPlacedAt (std::initializer_list<Placement> placements)
    {
        for (const auto& placement : placements)
        {
            EXPECT_EQ (placement.component->getBounds(), placement.bounds) << placement.name;
            EXPECT_EQ (placement.component->getParentComponent(), editor.get()) << placement.name;
        }
    }

    // The processor's state of the case, taken up at the next tick.
    void reportPanelCase (const PanelCase& p)
    {
        processor->statusMessage.set (p.statusText);
        processor->bufferSizeIncompatible = p.bufferSizeIncompatible;
        processor->onlyInstance = p.onlyInstance;
        editor->timerCallback();
    }

    void expectOnlyPanelVisible (int kind)
    {
        EXPECT_EQ (editor->statusPanel->isVisible(), kind == PopupKind::status);
        EXPECT_EQ (editor->bufferSizePanel->isVisible(), kind == PopupKind::bufferSize);
        EXPECT_EQ (editor->instancePanel->isVisible(), kind == PopupKind::anotherInstance);
    }

    // The links the instance panel of an editor asks the browser to open on a click.
    static std::vector<juce::String> clickInstancePanelLink (Editor& clicked)
    {
        std::vector<juce::String> opened;
        clicked.instancePanel->openInBrowser = [&opened] (const juce::URL& url) { opened.push_back (url.toString (true)); };
        clicked.instancePanel->linkButton.triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&opened] { return ! opened.empty(); }, 2000));
        return opened;
    }

    std::unique_ptr<Processor> processor = createPluginInstance<Processor>();
    std::unique_ptr<Editor> editor = createEditorFor (*processor);
};
