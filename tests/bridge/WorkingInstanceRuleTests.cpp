// One working instance per plug-in and process: the claim every library of the process shares,
// the line within a library, the order across libraries, and other processes left alone. Two
// rules of one identity stand for the same plug-in's VST3 and LV2 libraries in one process.

#include "AbstractSocketName.h"
#include "WorkingInstanceRule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A name of this test process's own, so that parallel runs never meet; short enough to leave
// room in a socket address for what the rule adds to a plug-in's identity.
std::string uniqueName (const std::string& what)
{
    static std::atomic<int> serial { 0 };
    return what + std::to_string (::getpid()) + "." + std::to_string (++serial);
}

TEST (AbstractSocketName, OneHolderAtATimeAndReleasedWhenClosed)
{
    const auto name = uniqueName ("claim");
    AbstractSocketName first, second;

    EXPECT_FALSE (AbstractSocketName::isTaken (name));
    ASSERT_TRUE (first.take (name));
    EXPECT_TRUE (AbstractSocketName::isTaken (name));
    EXPECT_FALSE (second.take (name)) << "held by the first";
    EXPECT_FALSE (second.isHeld());

    first.release();
    EXPECT_FALSE (AbstractSocketName::isTaken (name));
    EXPECT_TRUE (second.take (name));

    {
        AbstractSocketName scoped;
        const auto other = uniqueName ("scoped");
        ASSERT_TRUE (scoped.take (other));
        ASSERT_TRUE (AbstractSocketName::isTaken (other));
    }
    EXPECT_FALSE (AbstractSocketName::isTaken (uniqueName ("never")));
}

TEST (AbstractSocketName, ImpossibleNamesAreRefused)
{
    AbstractSocketName holder;
    EXPECT_FALSE (holder.take (""));
    EXPECT_FALSE (holder.take (std::string (200, 'x'))) << "longer than a socket address holds";
    EXPECT_FALSE (holder.take (std::string ("a\0b", 3)));
    EXPECT_FALSE (holder.isHeld());
}

TEST (AbstractSocketName, TheKernelListsTheHeldNamesOfAPrefix)
{
    const auto prefix = uniqueName ("list") + "/";
    AbstractSocketName a, b, other;
    ASSERT_TRUE (a.take (prefix + "a"));
    ASSERT_TRUE (b.take (prefix + "b with a space"));
    ASSERT_TRUE (other.take (prefix.substr (0, prefix.size() - 1) + "x"));

    auto names = AbstractSocketName::namesStartingWith (prefix);
    ASSERT_TRUE (names.has_value());
    std::sort (names->begin(), names->end());
    EXPECT_EQ (*names, (std::vector<std::string> { prefix + "a", prefix + "b with a space" }));

    a.release();
    EXPECT_EQ (AbstractSocketName::namesStartingWith (prefix), (std::vector<std::string> { prefix + "b with a space" }));
}

//==============================================================================
// A script of instances made and removed, in two libraries (0 and 1) of one plug-in: "+A0"
// makes A in library 0, "-A" removes it, "?" lets every instance look for its turn, as their
// timers do, the youngest first. After the script, the instance that holds the claim.
struct OrderRow
{
    const char* name;
    std::vector<const char*> steps;
    const char* working; // "" for none
};

class Process
{
public:
    explicit Process (const std::string& identity) : libraries { WorkingInstanceRule (identity), WorkingInstanceRule (identity) }
    {}

    void run (const std::string& step)
    {
        if (step == "?")
        {
            for (auto it = places.rbegin(); it != places.rend(); ++it)
                it->second->tryToTakeClaim();
        }
        else if (step[0] == '+')
        {
            places[step.substr (1, 1)] = std::make_unique<WorkingInstanceRule::Place> (libraries[step[2] - '0']);
        }
        else
        {
            places.erase (step.substr (1));
        }
    }

    std::string holders() const
    {
        std::string names;
        for (const auto& [name, place] : places)
            if (place->holdsClaim())
                names += name;
        return names;
    }

private:
    WorkingInstanceRule libraries[2];
    std::map<std::string, std::unique_ptr<WorkingInstanceRule::Place>> places;
};

class WorkingInstanceOrder : public testing::TestWithParam<OrderRow>
{};

TEST_P (WorkingInstanceOrder, TheOldestRemainingInstanceWorks)
{
    Process process (uniqueName ("plugin"));
    for (const auto* step : GetParam().steps)
    {
        process.run (step);
        ASSERT_LE (process.holders().size(), 1u) << "after " << step << ": " << process.holders();
    }

    EXPECT_EQ (process.holders(), GetParam().working);
}

const OrderRow orderRows[] {
    { "FirstMadeWorks", { "+A0", "+B0", "?" }, "A" },
    { "SecondTakesOverWhenTheFirstGoes", { "+A0", "+B0", "-A", "?" }, "B" },
    { "ANewcomerQueuesBehindTheWaiting", { "+A0", "+B0", "-A", "+C0", "?" }, "B" },
    { "ANewcomerWorksWhenNoneIsLeft", { "+A0", "-A", "+B0" }, "B" },
    { "TheLastOfThreeWorksWhenTheOthersGo", { "+A0", "+B0", "+C0", "-B", "?", "-A", "?" }, "C" },
    { "AWaiterGoingFirstChangesNothing", { "+A0", "+B0", "+C0", "-B", "?" }, "A" },
    { "OneWorksAcrossLibraries", { "+A0", "+B1", "?" }, "A" },
    { "TheOtherLibraryTakesOver", { "+A1", "+B0", "-A", "?" }, "B" },
    { "TheOldestGoesFirstAcrossLibraries", { "+A0", "+B1", "+C0", "-A", "?" }, "B" },
    { "TheOldestGoesFirstWhicheverLibraryLooksFirst", { "+A1", "+B0", "+C1", "+D0", "-A", "?" }, "B" },
    { "ThenTheNextOldest", { "+A1", "+B0", "+C1", "+D0", "-A", "?", "-B", "?" }, "C" },
};

INSTANTIATE_TEST_SUITE_P (Orders, WorkingInstanceOrder, testing::ValuesIn (orderRows),
                          [] (const auto& row) { return std::string (row.param.name); });

//==============================================================================
TEST (WorkingInstanceRule, LeavingTwiceOrAfterTheLineIsGoneIsHarmless)
{
    WorkingInstanceRule rule (uniqueName ("plugin"));
    WorkingInstanceRule::Place place (rule);
    ASSERT_TRUE (place.holdsClaim());
    place.leave();
    EXPECT_TRUE (place.hasLeft());
    EXPECT_FALSE (place.holdsClaim());
    EXPECT_FALSE (place.tryToTakeClaim()) << "a place that left takes nothing";
    place.leave();

    WorkingInstanceRule::Place next (rule);
    EXPECT_TRUE (next.holdsClaim());
}

// Each process has its own working instance: the claim of this process is no other's.
TEST (WorkingInstanceRule, AnotherProcessOfThePlugInHasItsOwnWorkingInstance)
{
    const auto identity = uniqueName ("plugin");
    WorkingInstanceRule rule (identity);
    WorkingInstanceRule::Place working (rule);
    ASSERT_TRUE (working.holdsClaim());

    const auto child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // The forked copy of the line is this process's; a rule of its own stands for a
        // freshly loaded plug-in.
        WorkingInstanceRule own (identity);
        WorkingInstanceRule::Place place (own);
        ::_exit (place.holdsClaim() ? 0 : 1);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "the other process's instance works too";
    EXPECT_TRUE (working.holdsClaim());
}

// Instances made and removed on many threads at once, in two libraries: never two working,
// and once the line settles the oldest remaining one works.
TEST (WorkingInstanceRule, ManyThreadsMakingAndRemovingNeverHaveTwoWorkingStress)
{
    const auto identity = uniqueName ("plugin");
    WorkingInstanceRule libraries[] { WorkingInstanceRule (identity), WorkingInstanceRule (identity) };
    std::atomic<int> holding { 0 }, mostHolding { 0 };
    std::vector<std::thread> threads;

    for (auto t = 0; t < 8; ++t)
        threads.emplace_back ([&, t] {
            for (auto round = 0; round < 200; ++round)
            {
                WorkingInstanceRule::Place place (libraries[t % 2]);
                for (auto look = 0; look < 3; ++look)
                {
                    if (place.tryToTakeClaim())
                    {
                        const auto now = ++holding;
                        auto most = mostHolding.load();
                        while (now > most && ! mostHolding.compare_exchange_weak (most, now))
                        {}
                        std::this_thread::yield();
                        --holding; // before the place lets the claim go
                        break;
                    }
                }
                place.leave();
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (mostHolding.load(), 1);

    WorkingInstanceRule::Place last (libraries[1]);
    EXPECT_TRUE (last.holdsClaim()) << "with every other gone, the next one works at once";
}
} // namespace
