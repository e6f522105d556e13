#pragma once

#include <ostream>

// The five VST3 bundles of the build with the identity hosts must read from them. The paths
// come from bm_target_bundle_paths() of the test target.
struct Vst3Bundle
{
    const char* name;
    const char* library; // the bundle's shared library
    const char* componentId;
    const char* controllerId;
    int channels;
};

inline std::ostream& operator<< (std::ostream& os, const Vst3Bundle& bundle)
{
    return os << bundle.name;
}

inline const Vst3Bundle vst3Bundles[] {
    { "Brindlemoor Talkback", BM_VST3_BrindlemoorTalkback, "ABCDEF019182FAEB4D616E7551686B69", "ABCDEF011234ABCD4D616E7551686B69",
      1 },
    { "Brindlemoor Receive", BM_VST3_BrindlemoorReceive, "ABCDEF019182FAEB4D616E75576D7330", "ABCDEF011234ABCD4D616E75576D7330",
      2 },
    { "Brindlemoor Send", BM_VST3_BrindlemoorSend, "ABCDEF019182FAEB4D616E7545657070", "ABCDEF011234ABCD4D616E7545657070", 2 },
    { "Brindlemoor Talkback Receive", BM_VST3_BrindlemoorTalkbackReceive, "ABCDEF019182FAEB4D616E7552703962",
      "ABCDEF011234ABCD4D616E7552703962", 1 },
    { "Brindlemoor Talkback Send", BM_VST3_BrindlemoorTalkbackSend, "ABCDEF019182FAEB4D616E754467316E",
      "ABCDEF011234ABCD4D616E754467316E", 1 },
};
