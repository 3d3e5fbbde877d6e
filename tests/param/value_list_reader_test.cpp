#include "tolmo/param/value_list_reader.h"

#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace tolmo {
namespace {

// An owner with one member of each kind the messages carry, and a text that
// no message of this form can fill.
struct Owner {
    int count = -7;
    double rate = -7.5;
    bool flag = false;
    double last = -7.5;
    std::string text = "kept";
};

// count, rate, flag, a derived value that is read and discarded, last.
ValueListOrder<Owner> ownerOrder()
{
    ValueListOrder<Owner> order(5);
    order.place(1, &Owner::count);
    order.place(2, &Owner::rate);
    order.place(3, &Owner::flag);
    order.place(5, &Owner::last);
    order.place(4, &Owner::text);  // texts are never in such a message
    return order;
}

TEST(ValueListOrder, ReadsEachValueIntoItsMemberAndStopsAtTheFirstBadOne)
{
    struct Row {
        const char* msg;
        bool good;
        int count;
        double rate;
        bool flag;
        double last;
    };
    const Row rows[] = {
        { "(head 3 0.25 1 9.5 -2)", true, 3, 0.25, true, -2.0 },
        { "(head 3 0.25 1 9.5 -2e-3", false, 3, 0.25, true, -0.002 },  // the text ends there
        { "  (head\t3\n0.25  0 x7 4)", false, 3, 0.25, false, -7.5 },   // the skipped value too
        { "(head 3 x 1 9.5 4)", false, 3, -7.5, false, -7.5 },
        { "(head 3 0.25 2 9.5 4)", false, 3, 0.25, false, -7.5 },       // a flag is 0 or 1
        { "(head 3 0.25 true 9.5 4)", false, 3, 0.25, false, -7.5 },
        { "(head 99999999999 0.25 1 9.5 4)", false, -7, -7.5, false, -7.5 },
        { "(head 3 inf 1 9.5 4)", false, 3, -7.5, false, -7.5 },
        { "(head 3 nan 1 9.5 4)", false, 3, -7.5, false, -7.5 },
        { "(head 3 1e999 1 9.5 4)", false, 3, -7.5, false, -7.5 },
        { "(head 3 0.25 1 9.5 1e999)", false, 3, 0.25, true, -7.5 },
        { "(head 3 0.25 1 inf 4)", false, 3, 0.25, true, -7.5 },
        { "(head 3 0.25)", false, 3, 0.25, false, -7.5 },
        { "(head", false, -7, -7.5, false, -7.5 },
        { "", false, -7, -7.5, false, -7.5 },
    };
    const ValueListOrder<Owner> order = ownerOrder();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        Owner owner;
        EXPECT_EQ(order.read(row.msg, &owner), row.good);
        EXPECT_EQ(owner.count, row.count);
        EXPECT_DOUBLE_EQ(owner.rate, row.rate);
        EXPECT_EQ(owner.flag, row.flag);
        EXPECT_DOUBLE_EQ(owner.last, row.last);
        EXPECT_EQ(owner.text, "kept");
    }

    Owner owner;
    EXPECT_FALSE(order.read(nullptr, &owner));
    EXPECT_EQ(owner.count, -7);
}

TEST(ValueListOrder, CutMessagesNeverOverrun)
{
    const std::string msg = "(player_param 18 0.25 1 9.5 -2)";
    const ValueListOrder<Owner> order = ownerOrder();
    for (std::size_t length = 0; length <= msg.size(); ++length) {
        const std::string cut = msg.substr(0, length);
        SCOPED_TRACE(cut);
        Owner owner;
        // Only the whole message, closed after its last value, reads good.
        EXPECT_EQ(order.read(cut.c_str(), &owner), length == msg.size());
        // A value is either as sent, cut to a prefix of it, or untouched.
        EXPECT_TRUE(owner.count == -7 || owner.count == 1 || owner.count == 18);
        EXPECT_EQ(owner.text, "kept");
    }
}

TEST(ValueListOrder, GarbageNeverOverruns)
{
    std::mt19937 random(20240611u);
    const std::string alphabet = "0123456789.-+eE() \t\nxinaf";
    const ValueListOrder<Owner> order = ownerOrder();
    for (int i = 0; i < 2000; ++i) {
        std::string msg;
        const std::size_t length = random() % 64;
        for (std::size_t j = 0; j < length; ++j) {
            msg += (random() % 8 == 0) ? static_cast<char>(random() % 256)
                                       : alphabet[random() % alphabet.size()];
        }
        Owner owner;
        static_cast<void>(order.read(msg.c_str(), &owner));
        EXPECT_TRUE(std::isfinite(owner.rate)) << msg;
        EXPECT_TRUE(std::isfinite(owner.last)) << msg;
    }
}

}  // namespace
}  // namespace tolmo
