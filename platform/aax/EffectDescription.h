#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a plug-in of the closed format tells its host when it registers: the package, its
// effect, and per supported main-bus pair one component with its ordered properties.
namespace bm::aax
{
enum class Property : std::uint32_t
{
    manufacturerId = 11,
    productId = 12,
    nativePluginId = 13,
    audioSuitePluginId = 14,
    inputStemFormat = 51,
    outputStemFormat = 52,
    canBypass = 60,
    multiMonoSupport = 304,
    observesTransportState = 351
};

// Channel layout of one side of a component: layout number in the upper half, channels below.
enum class StemFormat : std::uint32_t
{
    none = 0x00000000,
    mono = 0x00000001,
    stereo = 0x00010002
};

struct PropertyValue
{
    Property property;
    std::int32_t value;
};

struct ComponentDescription
{
    std::vector<PropertyValue> properties; // in the order the host reads them
};

struct ParameterDescription
{
    std::string identifier;
    std::string name;
};

struct EffectDescription
{
    std::string identifier;         // reverse-domain effect identifier
    std::vector<std::string> names; // display names, duplicates removed
    std::uint32_t category = 0;     // category bits
    int numMeters = 0;
    std::vector<ParameterDescription> parameters; // the processor's, then the wrapper's bypass
    std::vector<ComponentDescription> components;
};

struct Collection
{
    std::string manufacturerName;
    std::vector<std::string> packageNames;
    std::uint32_t packageVersion = 0;
    std::vector<EffectDescription> effects;
};
} // namespace bm::aax
