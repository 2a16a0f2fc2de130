#include "layout/LayoutText.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

// Log lines print scores with these digits: ties round half to even on the exact binary value, and
// a number longer than the buffer is cut as printf cut it.
TEST(LayoutTextTest, DecimalsRoundLikePrintf) {
    struct Case {
        double value;
        int digits;
        std::string printed;
    };
    for (const Case& c : std::vector<Case>{
             {0.125, 2, "0.12"},
             {0.375, 2, "0.38"},
             {2.5, 0, "2"},
             {3.5, 0, "4"},
             {-0.004, 2, "-0.00"},
             {-1.005, 2, "-1.00"},
             {1234.5678, 2, "1234.57"},
             {1e20, 0, "100000000000000000000"},
             {1e70, 2, "100000000000000007253143638152923512615837440964652195551821015"},
             {NAN, 2, "nan"},
             {-INFINITY, 2, "-inf"},
         }) {
        EXPECT_EQ(LayoutText::decimals(c.value, c.digits), c.printed) << c.value;
    }
}

// Bytes that are not well-formed UTF-8 (a stray continuation byte, a sequence cut short) still make
// characters of their own: a field's text may hold them, and splitting it must end.
TEST(LayoutTextTest, MalformedBytesAreCharactersOfTheirOwn) {
    for (std::string_view text : {"a\200b", "ab\320"}) {
        EXPECT_EQ(LayoutText::characterCount(text), 3u) << text;
    }
}

} // namespace
} // namespace marlet
