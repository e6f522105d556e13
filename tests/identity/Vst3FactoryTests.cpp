// Each VST3 bundle read the way a host first meets it: dlopen, the module entry, and the
// factory's own answers through the VST3 interfaces.

#include "TestNames.h"
#include "Vst3Bundles.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace
{
using namespace Steinberg;

// Loads each VST3 bundle into the test process and checks what its plug-in factory says about the
// maker, the classes and its own lifetime. The fixture opens the library, looks up the three entry
// points, enters the module and takes one factory reference; after each test it undoes this in
// reverse. The tests ask through the base interface or through the newer ones obtained from it.
// Class ids are compared as 32 upper-case hex digits, and UTF-16 text is narrowed before it is
// compared.
std::string hexOf (const TUID id)
{
    std::string text;

    for (int i = 0; i < 16; ++i)
    {
        char digits[3];
        // Without the cast, a byte such as 0xAB in a signed char would widen to FFFFFFAB, and the
        // three-byte buffer would keep only "FF".
        std::snprintf (digits, sizeof (digits), "%02X", static_cast<unsigned char> (id[i]));
        text += digits;
    }

    return text;
}

// Only ASCII comes through unchanged. Any other UTF-16 unit becomes '?', so it cannot match the
// plain expected strings by accident. The text must end in a zero unit.
std::string utf8Of (const char16* text)
{
    std::string result;

    for (; *text != 0; ++text)
        result += *text < 0x80 ? static_cast<char> (*text) : '?';

    return result;
}

// A successful queryInterface adds a reference, which the caller must release. Interface and iid
// have to name the same interface, because the cast from void* checks nothing. Returns null when
// the factory refuses.
template <typename Interface>
Interface* queryFactory (IPluginFactory& factory, const TUID iid)
{
    void* result = nullptr;
    return factory.queryInterface (iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

class Vst3Factory : public testing::TestWithParam<Vst3Bundle>
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here and
        // not in the middle of a test. RTLD_LOCAL keeps its symbols out of later lookups by other
        // libraries; every VST3 bundle exports the same names.
        module = dlopen (GetParam().library, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (module, nullptr) << dlerror();

        const auto moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (module, "ModuleEntry"));
        const auto getPluginFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (module, "GetPluginFactory"));
        moduleExit = reinterpret_cast<bool (*)()> (dlsym (module, "ModuleExit"));
        ASSERT_NE (moduleEntry, nullptr);
        ASSERT_NE (getPluginFactory, nullptr);
        ASSERT_NE (moduleExit, nullptr);

        ASSERT_TRUE (moduleEntry (module));
        // GoogleTest runs TearDown even after a fatal failure in SetUp. This flag makes it call
        // ModuleExit only when ModuleEntry succeeded.
        entered = true;
        factory = getPluginFactory();
        ASSERT_NE (factory, nullptr);
        getFactory = getPluginFactory;
    }

    // The order matters: the factory's code lives in the module, so its reference goes first, then
    // the module is exited, and the library is unloaded last. Each step is guarded because SetUp
    // may have stopped at any point.
    void TearDown() override
    {
        if (factory != nullptr)
            factory->release();

        if (entered)
        {
            EXPECT_TRUE (moduleExit());
        }

        if (module != nullptr)
            dlclose (module);
    }

    void* module = nullptr;
    bool entered = false;
    bool (*moduleExit)() = nullptr;
    IPluginFactory* (*getFactory)() = nullptr;
    IPluginFactory* factory = nullptr;
};

TEST_P (Vst3Factory, FactoryInfoNamesTheMaker)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);

    EXPECT_STREQ (info.vendor, "Brindlemoor");
    EXPECT_STREQ (info.url, "https://www.brindlemoor.com");
    EXPECT_STREQ (info.email, "");
    // The literal pins the number a host reads, and the next line ties it to the SDK's name for
    // it.
    EXPECT_EQ (info.flags, 16);
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_P (Vst3Factory, RegistersTheModuleAndTheControllerClass)
{
    // Fatal on a mismatch, so the loop over indices 0 and 1 covers every class there is.
    ASSERT_EQ (factory->countClasses(), 2);

    struct Expected
    {
        const char* category;
        const char* id;
    };
    // The order is part of the check: index 0 must be the audio module and index 1 its controller.
    const Expected expected[] { { "Audio Module Class", GetParam().componentId },
                                { "Component Controller Class", GetParam().controllerId } };

    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (expected[index].category);
        PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (index, &info), kResultOk);

        EXPECT_EQ (hexOf (info.cid), expected[index].id);
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ (info.category, expected[index].category);
        EXPECT_STREQ (info.name, GetParam().name);
    }
}

TEST_P (Vst3Factory, SecondAndThirdClassInfoCarryEveryField)
{
    auto* factory2 = queryFactory<IPluginFactory2> (*factory, IPluginFactory2_iid);
    auto* factory3 = queryFactory<IPluginFactory3> (*factory, IPluginFactory3_iid);
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    const char* ids[] { GetParam().componentId, GetParam().controllerId };
    const char* categories[] { "Audio Module Class", "Component Controller Class" };

    for (int32 index = 0; index < 2; ++index)
    {
        SCOPED_TRACE (categories[index]);
        PClassInfo2 info {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), kResultOk);

        EXPECT_EQ (hexOf (info.cid), ids[index]);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (info.category, categories[index]);
        EXPECT_STREQ (info.name, GetParam().name);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_STREQ (info.subCategories, "Fx|Tools");
        EXPECT_STREQ (info.vendor, "Brindlemoor");
        EXPECT_STREQ (info.version, "1.2.2");
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.2");

        // The Unicode variant holds name, vendor and versions as UTF-16, which need narrowing,
        // while both category fields remain char strings and are compared directly.
        PClassInfoW wide {};
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &wide), kResultOk);

        EXPECT_EQ (hexOf (wide.cid), ids[index]);
        EXPECT_EQ (wide.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (wide.category, categories[index]);
        EXPECT_EQ (utf8Of (wide.name), GetParam().name);
        EXPECT_EQ (wide.classFlags, 0u);
        EXPECT_STREQ (wide.subCategories, "Fx|Tools");
        EXPECT_EQ (utf8Of (wide.vendor), "Brindlemoor");
        EXPECT_EQ (utf8Of (wide.version), "1.2.2");
        EXPECT_EQ (utf8Of (wide.sdkVersion), "VST 3.7.2");
    }

    factory3->release();
    factory2->release();
}

TEST_P (Vst3Factory, OneFactoryIsSharedByEveryCall)
{
    // Every call hands out a reference of its own. Giving this one back must leave the fixture's
    // reference valid, which the query below exercises.
    auto* again = getFactory();
    EXPECT_EQ (again, factory);
    again->release();

    PFactoryInfo info {};
    EXPECT_EQ (factory->getFactoryInfo (&info), kResultOk) << "the first reference must keep the factory alive";
}

INSTANTIATE_TEST_SUITE_P (Bundles, Vst3Factory, testing::ValuesIn (vst3Bundles),
                          [] (const auto& row) { return testNameOf (row.param.name); });
} // namespace
