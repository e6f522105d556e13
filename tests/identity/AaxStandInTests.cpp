// The stand-in bundles of the closed format, opened as its host does: dlopen, the entry
// points, and the description each plug-in gives of itself.

#include "ShellCommandLog.h"
#include "TestNames.h"

#include <EntryPoints.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace
{
using bm::aax::Result;

// What one bundle must report about itself. The name serves as the label in test output and as the
// expected package and effect name.
struct AaxBundle
{
    const char* name;
    const char* library;
    const char* identifier;
    std::int32_t productCode;
    // Expected twice in the component's properties, under 51 and again under 52.
    std::int32_t stemFormat;
    std::int32_t nativeId;
    std::int32_t audioSuiteId;
    // Identifier and displayed name of each parameter, in the order the bundle must list them.
    std::vector<std::pair<std::string, std::string>> parameters;
};

std::ostream& operator<< (std::ostream& os, const AaxBundle& bundle)
{
    return os << bundle.name;
}

// The two talkback bundles share their stem format and their native and AudioSuite codes, so only
// the name, identifier and product code tell them apart. Take care when copying a row.
const AaxBundle bundles[] {
    { "Brindlemoor Send",
      BM_AAX_BrindlemoorSend,
      "com.Brindlemoor.BrindlemoorSend",
      0x45657070 /* Eepp */,
      0x00010002,
      0x6A636363 /* jccc */,
      0x6A796363 /* jycc */,
      { { "trim", "Input Gain" }, { "bypass", "Bypass" }, { "MasterBypassID", "Master Bypass" } } },
    { "Brindlemoor Talkback Receive",
      BM_AAX_BrindlemoorTalkbackReceive,
      "com.Brindlemoor.BrindlemoorTalkbackReceive",
      0x52703962 /* Rp9b */,
      0x00000001,
      0x6A636262 /* jcbb */,
      0x6A796262 /* jybb */,
      { { "trim", "Input Gain" }, { "autoMute", "Auto Mute" }, { "MasterBypassID", "Master Bypass" } } },
    { "Brindlemoor Talkback Send",
      BM_AAX_BrindlemoorTalkbackSend,
      "com.Brindlemoor.BrindlemoorTalkbackSend",
      0x4467316E /* Dg1n */,
      0x00000001,
      0x6A636262 /* jcbb */,
      0x6A796262 /* jybb */,
      { { "trim", "Input Gain" }, { "autoMute", "Auto Mute" }, { "MasterBypassID", "Master Bypass" } } },
};

// Every test opens its library, looks up the entry points and starts it, then undoes this in
// reverse. The tests talk to the bundle only through the looked-up pointers.
class AaxStandIn : public testing::TestWithParam<AaxBundle>
{
protected:
    // The type comes from the header's declaration, so calls through the pointer are checked
    // against that signature. A missing symbol is recorded without stopping, which lets SetUp
    // report all missing names at once.
    template <typename Function>
    Function* entry (const char* name)
    {
        auto* symbol = reinterpret_cast<Function*> (dlsym (module, name));
        EXPECT_NE (symbol, nullptr) << name;
        return symbol;
    }

    void SetUp() override
    {
        // RTLD_NOW makes an unresolved function fail here and not at its first call. RTLD_LOCAL
        // keeps the bundle's symbols out of later lookups by other libraries, which matters
        // because the bundles export the same names.
        module = dlopen (GetParam().library, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (module, nullptr) << dlerror();

        startup = entry<decltype (ACFStartup)> ("ACFStartup");
        shutdown = entry<decltype (ACFShutdown)> ("ACFShutdown");
        sdkVersion = entry<decltype (ACFGetSDKVersion)> ("ACFGetSDKVersion");
        registerPlugin = entry<decltype (ACFRegisterPlugin)> ("ACFRegisterPlugin");
        registerComponent = entry<decltype (ACFRegisterComponent)> ("ACFRegisterComponent");
        classFactory = entry<decltype (ACFGetClassFactory)> ("ACFGetClassFactory");
        canUnloadNow = entry<decltype (ACFCanUnloadNow)> ("ACFCanUnloadNow");
        effectDescriptions = entry<decltype (GetEffectDescriptions)> ("GetEffectDescriptions");
        // Stops before any null pointer is called if one of the lookups above failed.
        ASSERT_FALSE (HasFailure());

        ASSERT_EQ (startup(), Result::success);
        // GoogleTest runs TearDown even when SetUp fails, so this flag tells it whether there is
        // anything to shut down.
        started = true;
        // Drops whatever start-up logged, leaving only the commands a test causes itself.
        ShellCommandLog::clear();
    }

    void TearDown() override
    {
        if (started)
        {
            // The library refuses to shut down while an effect is alive, so this also catches a
            // test that forgot to destroy one.
            EXPECT_EQ (shutdown(), Result::success);
        }

        ShellCommandLog::clear();

        // Has to come last, because the entry points and anything the library handed out by
        // pointer are gone once it is unloaded.
        if (module != nullptr)
            dlclose (module);
    }

    // Returns the library's own collection, not a copy. If registration fails, the empty fallback
    // gives the reference something to bind to, and the callers' checks on the number of effects
    // then end the test.
    const bm::aax::Collection& registered()
    {
        const bm::aax::Collection* collection = nullptr;
        EXPECT_EQ (registerPlugin (&collection), Result::success);
        EXPECT_NE (collection, nullptr);
        static const bm::aax::Collection none;
        return collection != nullptr ? *collection : none;
    }

    void* module = nullptr;
    bool started = false;
    decltype (&ACFStartup) startup = nullptr;
    decltype (&ACFShutdown) shutdown = nullptr;
    decltype (&ACFGetSDKVersion) sdkVersion = nullptr;
    decltype (&ACFRegisterPlugin) registerPlugin = nullptr;
    decltype (&ACFRegisterComponent) registerComponent = nullptr;
    decltype (&ACFGetClassFactory) classFactory = nullptr;
    decltype (&ACFCanUnloadNow) canUnloadNow = nullptr;
    decltype (&GetEffectDescriptions) effectDescriptions = nullptr;
};

TEST_P (AaxStandIn, PackageDescribesTheMakerAndVersion)
{
    const auto& collection = registered();

    EXPECT_EQ (collection.manufacturerName, "Brindlemoor");
    // The package list keeps both equal names, while the effect's list further down holds a single
    // one.
    EXPECT_EQ (collection.packageNames, (std::vector<std::string> { GetParam().name, GetParam().name }));
    EXPECT_EQ (collection.packageVersion, 0x10202u);
    ASSERT_EQ (collection.effects.size(), 1u);

    const auto& effect = collection.effects.front();
    EXPECT_EQ (effect.identifier, GetParam().identifier);
    EXPECT_EQ (effect.names, std::vector<std::string> { GetParam().name }) << "name, description and alternate names are equal";
    EXPECT_EQ (effect.category, 0u);
    EXPECT_EQ (effect.numMeters, 0);
}

TEST_P (AaxStandIn, OneComponentForTheOneAcceptedLayoutWithPropertiesInOrder)
{
    const auto& collection = registered();
    ASSERT_EQ (collection.effects.size(), 1u);
    const auto& components = collection.effects.front().components;
    ASSERT_EQ (components.size(), 1u);

    // (property number, value) in the order the host reads them.
    const auto stem = GetParam().stemFormat;
    // Compared as a whole vector, so a missing, additional or reordered property fails just as a
    // wrong value does.
    const std::vector<std::pair<std::uint32_t, std::int32_t>> expected {
        { 11, 0x4D616E75 /* Manu */ }, { 12, GetParam().productCode },  { 60, 1 },  { 51, stem }, { 52, stem },
        { 13, GetParam().nativeId },   { 14, GetParam().audioSuiteId }, { 304, 0 }, { 351, 1 },
    };

    std::vector<std::pair<std::uint32_t, std::int32_t>> properties;
    for (const auto& property : components.front().properties)
        properties.emplace_back (static_cast<std::uint32_t> (property.property), property.value);

    EXPECT_EQ (properties, expected);

    const bm::aax::ComponentDescription* component = nullptr;
    ASSERT_EQ (registerComponent (0, 0, &component), Result::success);
    // Equal addresses show that the component handed out is the one inside the registered
    // collection.
    EXPECT_EQ (component, &components.front());
    // Both indices count from zero. With one effect holding one component, (0, 0) is the only pair
    // that finds anything.
    EXPECT_EQ (registerComponent (0, 1, &component), Result::notFound);
    EXPECT_EQ (registerComponent (1, 0, &component), Result::notFound);
    EXPECT_EQ (registerComponent (0, 0, nullptr), Result::invalidArgument);
}

TEST_P (AaxStandIn, ParametersEndWithTheWrappersBypass)
{
    const auto& collection = registered();
    ASSERT_EQ (collection.effects.size(), 1u);

    std::vector<std::pair<std::string, std::string>> parameters;
    for (const auto& parameter : collection.effects.front().parameters)
        parameters.emplace_back (parameter.identifier, parameter.name);

    EXPECT_EQ (parameters, GetParam().parameters);
}

TEST_P (AaxStandIn, DescribingCreatesAndDestroysOneProcessor)
{
    // Filled by the library but owned by the test. As a local it is destroyed before TearDown
    // unloads the library.
    bm::aax::Collection collection;
    ASSERT_EQ (effectDescriptions (&collection), Result::success);
    // Success here means that no processor is left over from the description, since a living one
    // makes the answer busy.
    EXPECT_EQ (canUnloadNow(), Result::success);

    // The processor made for the description never opened its device: closing it starts no
    // flusher, which would write over a live instance's audio.
    EXPECT_TRUE (ShellCommandLog::commands().empty());
}

TEST_P (AaxStandIn, FactoryOfTheRegisteredEffectMakesProcessors)
{
    const bm::aax::EffectFactory* factory = nullptr;
    // Even a correct identifier is refused until the plug-in has been registered, so this call
    // must stay ahead of registered().
    EXPECT_EQ (classFactory (GetParam().identifier, &factory), Result::notRegistered);

    const auto& collection = registered();
    ASSERT_EQ (collection.effects.size(), 1u);
    EXPECT_EQ (classFactory ("com.Brindlemoor.Unknown", &factory), Result::notFound);
    ASSERT_EQ (classFactory (GetParam().identifier, &factory), Result::success);
    ASSERT_NE (factory, nullptr);

    auto* effect = factory->createEffect();
    ASSERT_NE (effect, nullptr);
    EXPECT_EQ (canUnloadNow(), Result::busy);
    // The refusal must leave the library started, because TearDown shuts it down again and expects
    // success.
    EXPECT_EQ (shutdown(), Result::busy);

    // The effect goes back to the factory that made it and is not deleted here. This is what
    // brings the library from busy to unloadable.
    factory->destroyEffect (effect);
    EXPECT_EQ (canUnloadNow(), Result::success);
}

TEST_P (AaxStandIn, KitVersionArgumentChecksAndStartup)
{
    std::uint64_t version = 0;
    EXPECT_EQ (sdkVersion (&version), Result::success);
    EXPECT_EQ (version, bm::aax::kitVersion);
    EXPECT_EQ (sdkVersion (nullptr), Result::invalidArgument);
    EXPECT_EQ (registerPlugin (nullptr), Result::invalidArgument);
    EXPECT_EQ (effectDescriptions (nullptr), Result::invalidArgument);

    // Registration is refused between shutdown and the next start, although the library stays
    // loaded throughout.
    ASSERT_EQ (shutdown(), Result::success);
    const bm::aax::Collection* collection = nullptr;
    EXPECT_EQ (registerPlugin (&collection), Result::notStarted);
    // Started again so that the shutdown in TearDown finds a running library. It also shows that a
    // restart works without reloading.
    ASSERT_EQ (startup(), Result::success);
}

INSTANTIATE_TEST_SUITE_P (Bundles, AaxStandIn, testing::ValuesIn (bundles),
                          [] (const auto& row) { return testNameOf (row.param.name); });
} // namespace
