// The short number text of counters and price tags.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "game/economy/LargeIntToString.h"

using dunmere::LargeIntToString;

TEST(LargeIntToStringTest, CutsToOneDecimalWithTheSuffixOfTheDigitCount) {
    // Holds one input and its exact text; comparing a std::string with the const char* compares
    // characters, not pointers.
    struct Case {
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.0K"},
        {1234, "1.2K"},
        {1999, "1.9K"},  // cut, not rounded
        {12345, "12.3K"},
        {999999, "999.9K"},
        {1000000, "1.0M"},
        {987654321, "987.6M"},
        {1000000000, "1.0B"},
        {INT_MAX, "2.1B"},
        {999999999999, "999.9B"},
        {1000000000000, "1.0T"},
        {999999999999999, "999.9T"},
        {1000000000000000, "1.0Q"},
        {INT64_MAX, "9223.3Q"},  // beyond Q the leading digits just grow
    };
    // 999999 and 1000000 lie on either side of a suffix change: rounding would turn the first into
    // 1000.0K. The streamed value tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(LargeIntToString(c.value), c.text) << c.value;
}

TEST(LargeIntToStringTest, ANegativeAmountKeepsItsDigitsBehindTheSign) {
    EXPECT_EQ(LargeIntToString(-5), "-5");
    EXPECT_EQ(LargeIntToString(-999), "-999");
    EXPECT_EQ(LargeIntToString(-1234), "-1.2K");
    // INT64_MIN has no positive counterpart in int64_t, so simply negating it would overflow, yet
    // its digits must still appear.
    EXPECT_EQ(LargeIntToString(INT64_MIN), "-9223.3Q");
}
