#pragma once

// The IDs of the host-automatable parameters. Hosts and saved projects know the parameters
// by these, so they never change.
namespace ParameterIds
{
// The duplex talkback.
inline constexpr const char* inTrim = "inTrim";
inline constexpr const char* outTrim = "outTrim";

// The single-direction plug-ins: one trim and one toggle.
inline constexpr const char* trim = "trim";
inline constexpr const char* bypass = "bypass";

// The toggle of every talkback plug-in.
inline constexpr const char* autoMute = "autoMute";
} // namespace ParameterIds
