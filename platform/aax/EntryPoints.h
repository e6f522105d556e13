#pragma once

#include "EffectDescription.h"

// The entry points a host of the closed format finds in a plug-in bundle, in this build's own
// simple form. Every call returns a Result; the host calls them from one thread.
namespace bm::aax
{
enum class Result : std::int32_t
{
    success = 0,
    notStarted = 1,
    notRegistered = 2,
    invalidArgument = 3,
    notFound = 4,
    busy = 5
};

// Creates and destroys effect instances (the plug-in's processors, opaque to the host).
struct EffectFactory
{
    void* (*createEffect)();
    void (*destroyEffect) (void* effect);
};

// Version of this stand-in kit: major in the upper half, minor below.
inline constexpr std::uint64_t kitVersion = 0x00010000;
} // namespace bm::aax

// Only these leave the bundle (with the version script beside this file).
#define BM_AAX_ENTRY_POINT __attribute__ ((visibility ("default")))

extern "C"
{
// Starts the plug-in's framework; every other call but ACFGetSDKVersion needs it.
BM_AAX_ENTRY_POINT bm::aax::Result ACFStartup();

// Forgets the registration and stops the framework; refused while effects are alive.
BM_AAX_ENTRY_POINT bm::aax::Result ACFShutdown();

BM_AAX_ENTRY_POINT bm::aax::Result ACFGetSDKVersion (std::uint64_t* version);

// Describes the plug-in; the description stays valid until ACFShutdown.
BM_AAX_ENTRY_POINT bm::aax::Result ACFRegisterPlugin (const bm::aax::Collection** collection);

BM_AAX_ENTRY_POINT bm::aax::Result ACFRegisterComponent (std::uint32_t effectIndex, std::uint32_t componentIndex,
                                                         const bm::aax::ComponentDescription** component);

// The factory of a registered effect, found by its identifier.
BM_AAX_ENTRY_POINT bm::aax::Result ACFGetClassFactory (const char* effectIdentifier, const bm::aax::EffectFactory** factory);

// success once no effect made by the factory is alive, busy before.
BM_AAX_ENTRY_POINT bm::aax::Result ACFCanUnloadNow();

// Fills the collection with the plug-in's description (built by the plug-in's wrapper).
BM_AAX_ENTRY_POINT bm::aax::Result GetEffectDescriptions (bm::aax::Collection* collection);
}
