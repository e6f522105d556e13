/*
 * Defines the constant rows from which SingleDirectionEditor takes its title, background, caption
 * position and toggle parameter. The header's extern declarations give them external linkage,
 * which a const at namespace scope lacks by default, so its include must stay.
 */
#include "SingleDirectionVariant.h"

#include <BinaryData.h>
#include <ParameterIds.h>

namespace SingleDirectionVariants
{
namespace
{
// The BYPASS: and AUTO-MUTE: captions of the two backgrounds end at different places.
constexpr int bypassCaptionX = 236;
// The caption is centred in a box 20 wide that starts here, so it spans 244 to 264, eight pixels
// further right than for bypass.
constexpr int autoMuteCaptionX = 244;
} // namespace

const SingleDirectionVariant send { "SEND", BinaryData::sendReceiveBackground_png, BinaryData::sendReceiveBackground_pngSize,
                                    bypassCaptionX, ParameterIds::bypass };

const SingleDirectionVariant receive { "RECEIVE", BinaryData::sendReceiveBackground_png,
                                       BinaryData::sendReceiveBackground_pngSize, bypassCaptionX, ParameterIds::bypass };

// The auto-mute rows belong with an editor state whose autoMuted is set, the bypass rows with a
// null one.
const SingleDirectionVariant talkbackSend { "TALKBACK SEND", BinaryData::talkbackLinkBackground_png,
                                            BinaryData::talkbackLinkBackground_pngSize, autoMuteCaptionX,
                                            ParameterIds::autoMute };

const SingleDirectionVariant talkbackReceive { "TALKBACK RECEIVE", BinaryData::talkbackLinkBackground_png,
                                               BinaryData::talkbackLinkBackground_pngSize, autoMuteCaptionX,
                                               ParameterIds::autoMute };
} // namespace SingleDirectionVariants
