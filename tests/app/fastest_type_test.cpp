// The choice of the fastest player type, on types made of exactly the
// values the choice reads.
#include "fastest_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// A player type reduced to what the choice reads. The dash power that keeps
// top speed is `power` whatever the effort; the stamina cost is then
// power - stamina_inc_max.
struct FakeType {
    int type_id;
    double speed;
    int cycles;
    double power;
    double stamina_inc_max;

    int id() const { return type_id; }
    double realSpeedMax() const { return speed; }
    int cyclesToReachMaxSpeed() const { return cycles; }
    double effortMax() const { return 1.0; }
    double staminaIncMax() const { return stamina_inc_max; }
    double getDashPowerToKeepMaxSpeed(double) const { return power; }
};

std::vector<const FakeType*> pointers(const std::vector<FakeType>& types)
{
    std::vector<const FakeType*> list;
    for (const FakeType& t : types) list.push_back(&t);
    return list;
}

std::vector<int> ids(const std::vector<const FakeType*>& list)
{
    std::vector<int> result;
    for (const FakeType* t : list) result.push_back(t->id());
    return result;
}

TEST(FastestType, ChoosesWithinTheSpeedToleranceByCyclesThenStaminaCost)
{
    const struct Row {
        const char* what;
        std::vector<FakeType> types;
        int chosen;
        std::vector<int> left;  // the other entries, in sorted order
    } rows[] = {
        {"speeds 0.003 apart sort as equal and fewer cycles win",
         {{1, 1.200, 5, 100, 45}, {2, 1.197, 4, 100, 45}},
         2,
         {1}},
        {"within 0.01 of the best fewer cycles win; the walk stops beyond it",
         {{3, 1.180, 3, 100, 45}, {1, 1.200, 6, 100, 45}, {2, 1.192, 4, 100, 45}},
         2,
         {1, 3}},
        {"equal speed and cycles: the lower stamina cost wins",
         {{1, 1.0, 6, 100, 45}, {2, 1.0, 6, 100, 46}},
         2,
         {1}},
        {"a full tie goes to the first in sorted order",
         {{1, 1.0, 6, 100, 45}, {2, 1.0, 6, 100, 45}},
         1,
         {2}},
        {"an equal cost does not replace the best",
         {{1, 1.05, 6, 99, 44}, {2, 1.05, 6, 100, 45}},
         1,
         {2}},
        {"a faster type needing more cycles is still chosen beyond 0.01",
         {{1, 0.9, 3, 100, 45}, {2, 1.0, 7, 100, 45}},
         2,
         {1}},
        {"one candidate", {{7, 0.8, 5, 100, 45}}, 7, {}},
        {"a type given twice leaves its other entry", {{4, 1.0, 6, 100, 45}, {4, 1.0, 6, 100, 45}}, 4, {4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<const FakeType*> list = pointers(row.types);
        EXPECT_EQ(getFastestType(list), row.chosen);
        EXPECT_EQ(ids(list), row.left);
    }
}

TEST(FastestType, EmptyListGivesNoType)
{
    std::vector<const FakeType*> list;
    EXPECT_EQ(getFastestType(list), -1);
    EXPECT_TRUE(list.empty());
}

TEST(FastestType, RepeatedChoicesHandOutEachEntryOnce)
{
    const std::vector<FakeType> types = {
        {1, 1.00, 6, 100, 45}, {2, 1.04, 6, 100, 45}, {3, 0.80, 4, 100, 45}, {4, 1.02, 5, 100, 45},
    };
    std::vector<const FakeType*> list = pointers(types);
    std::vector<int> chosen;
    for (int i = 0; i < 5; ++i) chosen.push_back(getFastestType(list));
    // 1.02 is more than 0.01 slower than 1.04, so its fewer cycles do not
    // count until 1.04 is gone.
    EXPECT_EQ(chosen, (std::vector<int>{2, 4, 1, 3, -1}));
}

// Speeds 0.004 apart chain into a comparison that is not transitive: the
// sort must still end, keep every entry and look at nothing outside the
// list (the sanitizer build checks the last).
TEST(FastestType, SortsChainsOfNearlyEqualSpeedsSafely)
{
    std::vector<FakeType> types;
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        types.push_back({i, 1.0 + 0.004 * (i % 40), static_cast<int>(random() % 8) + 1, 100, 45});
    }
    std::vector<const FakeType*> list = pointers(types);
    std::shuffle(list.begin(), list.end(), random);
    sortBySpeed(list);
    std::vector<int> sorted = ids(list);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(sorted[static_cast<std::size_t>(i)], i);
    }
    // Neighbours never stand in the wrong order.
    for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_FALSE(RealSpeedMaxCmp()(list[i], list[i - 1])) << i;
    }
}

TEST(FastestType, OrderComparesSpeedsThenCycles)
{
    const struct Row {
        FakeType a;
        FakeType b;
        bool a_first;
    } rows[] = {
        {{1, 1.200, 5, 100, 45}, {2, 1.197, 4, 100, 45}, false},
        {{1, 1.197, 4, 100, 45}, {2, 1.200, 5, 100, 45}, true},
        {{1, 1.200, 5, 100, 45}, {2, 1.190, 4, 100, 45}, true},  // 0.01 apart: speed decides
        {{1, 1.000, 5, 100, 45}, {2, 1.000, 5, 100, 45}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.a.speed) + " vs " + std::to_string(row.b.speed));
        EXPECT_EQ(RealSpeedMaxCmp()(&row.a, &row.b), row.a_first);
    }
}

}  // namespace
