/*
 * Answers the host's calls from one Module that holds the JUCE framework, the registered
 * description and a count of live effects. ACFStartup comes first, then ACFRegisterPlugin stores
 * the description; the component and factory lookups search that stored copy. Processors made
 * through the factory raise the count, which holds back shutdown and unloading until they are
 * destroyed.
 */
#include "EntryPoints.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Needs the processor classes above.
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <atomic>
#include <memory>
#include <optional>

using bm::aax::Result;

namespace
{
struct Module
{
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
    std::optional<bm::aax::Collection> registration;
    std::atomic<int> liveEffects { 0 };
};

Module& module()
{
    static Module instance;
    return instance;
}

void* createEffect()
{
    auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX);
    ++module().liveEffects;
    // The host now owns the processor and must return it through destroyEffect(), which casts back
    // to this same AudioProcessor type.
    return processor.release();
}

void destroyEffect (void* effect)
{
    if (effect == nullptr)
        return;

    // The count falls after the delete, so it still covers the processor while its destructor
    // runs.
    delete static_cast<juce::AudioProcessor*> (effect);
    --module().liveEffects;
}

// A constant with static storage, so the pointer handed to the host does not depend on the
// registration's lifetime.
constexpr bm::aax::EffectFactory effectFactory { createEffect, destroyEffect };
} // namespace

extern "C"
{
Result ACFStartup()
{
    // Starts are not counted: a repeated one keeps the running framework, and a single shutdown
    // ends it.
    if (module().framework == nullptr)
        module().framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

    return Result::success;
}

Result ACFShutdown()
{
    if (module().liveEffects > 0)
        return Result::busy;

    module().registration.reset();
    module().framework.reset();
    return Result::success;
}

Result ACFGetSDKVersion (std::uint64_t* version)
{
    if (version == nullptr)
        return Result::invalidArgument;

    *version = bm::aax::kitVersion;
    return Result::success;
}

Result ACFRegisterPlugin (const bm::aax::Collection** collection)
{
    if (collection == nullptr)
        return Result::invalidArgument;

    if (module().framework == nullptr)
        return Result::notStarted;

    // Built in a local, so a failed description leaves the stored registration and the caller's
    // pointer as they were.
    bm::aax::Collection description;

    if (const auto result = GetEffectDescriptions (&description); result != Result::success)
        return result;

    *collection = &module().registration.emplace (std::move (description));
    return Result::success;
}

Result ACFRegisterComponent (std::uint32_t effectIndex, std::uint32_t componentIndex,
                             const bm::aax::ComponentDescription** component)
{
    if (component == nullptr)
        return Result::invalidArgument;

    const auto& registration = module().registration;

    if (! registration.has_value())
        return Result::notRegistered;

    // The effect index is tested first; the short circuit keeps effects[effectIndex] from being
    // evaluated out of range.
    if (effectIndex >= registration->effects.size() || componentIndex >= registration->effects[effectIndex].components.size())
        return Result::notFound;

    *component = &registration->effects[effectIndex].components[componentIndex];
    return Result::success;
}

Result ACFGetClassFactory (const char* effectIdentifier, const bm::aax::EffectFactory** factory)
{
    if (effectIdentifier == nullptr || factory == nullptr)
        return Result::invalidArgument;

    const auto& registration = module().registration;

    if (! registration.has_value())
        return Result::notRegistered;

    for (const auto& effect : registration->effects)
    {
        if (effect.identifier == effectIdentifier)
        {
            *factory = &effectFactory;
            return Result::success;
        }
    }

    return Result::notFound;
}

Result ACFCanUnloadNow()
{
    return module().liveEffects > 0 ? Result::busy : Result::success;
}
}
