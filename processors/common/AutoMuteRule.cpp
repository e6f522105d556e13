/*
 * Judges whether auto-mute silences a block: the toggle is tested first, so while it is off a
 * missing play head still gives doesNotApply, not unknown.
 */
#include "AutoMuteRule.h"

namespace AutoMuteRule
{
Verdict judge (float autoMuteValue, juce::AudioPlayHead* playHead)
{
    if (autoMuteValue == 0.0f)
        return Verdict::doesNotApply;

    if (playHead == nullptr)
        return Verdict::unknown;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return Verdict::unknown;

    return position->getIsPlaying() || position->getIsRecording() ? Verdict::applies : Verdict::doesNotApply;
}
} // namespace AutoMuteRule
