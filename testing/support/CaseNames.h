#pragma once

#include <string>

// Names parameterised cases after the `name` field of their parameter.
struct CaseName
{
    template <typename Info>
    std::string operator() (const Info& testInfo) const
    {
        return testInfo.param.name;
    }
};
