#pragma once

// What a popup panel reports; the values are shared between the editors and the panel.
namespace PopupKind
{
inline constexpr int status = 0;          // the processor's statusMessage
inline constexpr int bufferSize = 4;      // the host's block size does not suit the devices
inline constexpr int anotherInstance = 5; // another instance of the plug-in is in use
} // namespace PopupKind
