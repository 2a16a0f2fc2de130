/*
 * Checks that formatString pads an integer with zeros to a minimum width that includes the minus
 * sign, so -7 under %03d gives -07, never cuts a longer number, and shows a string in an integer's
 * place unchanged.
 */
#include "common/StringFormat.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

TEST(StringFormat, IntegersTakeAZeroPaddedWidth) {
    struct Case {
        std::string format;
        std::vector<FormatArgument> arguments;
        std::string text;
    } cases[] = {
        {"%d ч %02d мин", {std::int64_t{3}, std::int64_t{5}}, "3 ч 05 мин"},
        {"%02d", {std::int64_t{123}}, "123"},
        {"%03d", {std::int64_t{-7}}, "-07"},
        {"%2$02d:%1$02d", {std::int64_t{9}, std::int64_t{4}}, "04:09"},
        {"%02d", {std::string("x")}, "x"},
        {"%d%%", {std::int64_t{10}}, "10%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatString(c.format, c.arguments), c.text) << c.format;
    }
}

} // namespace
} // namespace marlet
