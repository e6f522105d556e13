#pragma once

#include <ostream>

// The five LV2 bundles of the build as hosts find them: the URI each is known by, and the
// ports JUCE gives it. The paths and URIs come from bm_target_bundle_paths() of the test target.
struct Lv2Bundle
{
    const char* name;
    const char* library; // the bundle's shared library; the bundle is its folder
    const char* uri;
    int channels;
};

inline std::ostream& operator<< (std::ostream& os, const Lv2Bundle& bundle)
{
    return os << bundle.name;
}

inline const Lv2Bundle lv2Bundles[] {
    { "Brindlemoor Talkback", BM_LV2_BrindlemoorTalkback, BM_LV2_URI_BrindlemoorTalkback, 1 },
    { "Brindlemoor Receive", BM_LV2_BrindlemoorReceive, BM_LV2_URI_BrindlemoorReceive, 2 },
    { "Brindlemoor Send", BM_LV2_BrindlemoorSend, BM_LV2_URI_BrindlemoorSend, 2 },
    { "Brindlemoor Talkback Receive", BM_LV2_BrindlemoorTalkbackReceive, BM_LV2_URI_BrindlemoorTalkbackReceive, 1 },
    { "Brindlemoor Talkback Send", BM_LV2_BrindlemoorTalkbackSend, BM_LV2_URI_BrindlemoorTalkbackSend, 1 },
};
