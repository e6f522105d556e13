/*
 * Turns area patterns in GoogleTest's filter flag into a plain list of test names. The positive
 * part of the filter is split at ':' and its '@' patterns become folder fragments, while the
 * remaining patterns and the negative part are joined again as an ordinary filter. A registered
 * test is listed when its source path contains a fragment and its name passes that filter. The
 * list then replaces the flag, which has to happen before RUN_ALL_TESTS applies it.
 */
#include "AreaSelection.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> patternsOf (const std::string& list)
{
    std::vector<std::string> patterns;
    size_t start = 0;

    while (start <= list.size())
    {
        // Past the last ':' find gives npos, which min turns into the end of the list. Empty
        // pieces are dropped: "a::b" gives a and b, and start ends at 5, beyond the size of 4.
        const auto end = std::min (list.find (':', start), list.size());
        if (end > start)
            patterns.push_back (list.substr (start, end - start));
        start = end + 1;
    }

    return patterns;
}

bool matchesAny (const std::vector<std::string>& patterns, const std::string& name)
{
    for (const auto& pattern : patterns)
        if (fnmatch (pattern.c_str(), name.c_str(), 0) == 0)
            return true;

    return false;
}

// GoogleTest's own filter rule: positive patterns, then after a '-' the negative ones.
bool passesFilter (const std::string& filter, const std::string& name)
{
    const auto dash = filter.find ('-');
    auto positive = patternsOf (filter.substr (0, dash));
    // Without a dash, npos + 1 would wrap to 0 and the whole filter would count as negative.
    const auto negative = dash == std::string::npos ? std::vector<std::string>() : patternsOf (filter.substr (dash + 1));

    if (positive.empty())
        positive.push_back ("*");

    return matchesAny (positive, name) && ! matchesAny (negative, name);
}

} // namespace

void selectTestArea()
{
    const std::string filter = GTEST_FLAG_GET (filter);
    const auto dash = filter.find ('-');
    std::vector<std::string> areas;
    std::string others;

    for (const auto& pattern : patternsOf (filter.substr (0, dash)))
        if (pattern[0] == '@')
            areas.push_back ("/tests/" + pattern.substr (1) + "/");
        else
            others += (others.empty() ? "" : ":") + pattern;

    // Without an area the flag stays as it was given.
    if (areas.empty())
        return;

    // The '-' is kept, so "@jack-*ppm" leaves "-*ppm" here.
    if (dash != std::string::npos)
        others += filter.substr (dash);

    auto& unitTest = *testing::UnitTest::GetInstance();
    std::string selected;

    for (int suiteIndex = 0; suiteIndex < unitTest.total_test_suite_count(); ++suiteIndex)
    {
        const auto& suite = *unitTest.GetTestSuite (suiteIndex);

        for (int testIndex = 0; testIndex < suite.total_test_count(); ++testIndex)
        {
            const auto& test = *suite.GetTestInfo (testIndex);
            const auto name = std::string (suite.name()) + "." + test.name();
            const std::string file (test.file());
            const auto inArea = std::any_of (areas.begin(), areas.end(),
                                             [&] (const std::string& folder) { return file.find (folder) != std::string::npos; });

            if (inArea && passesFilter (others, name))
                selected += (selected.empty() ? "" : ":") + name;
        }
    }

    // No test of the areas passes: a filter that matches nothing.
    GTEST_FLAG_SET (filter, selected.empty() ? "-*" : selected);
}
