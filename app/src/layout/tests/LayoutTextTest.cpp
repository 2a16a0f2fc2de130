#include "layout/LayoutText.hpp"

#include "platform/foundation/Text.hpp"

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

// The keys' path splits simple text without the segmenter: it must split every text as the
// segmenter does, the joining sequences (a carriage return before a line feed, marks, joiners,
// flags) and malformed bytes included.
TEST(LayoutTextTest, GraphemesAgreeWithTheSegmenter) {
    for (std::string_view text : {"",
                                  "word",
                                  "слово",
                                  "Ёжик, ok!",
                                  "\r\n",
                                  "a\r",
                                  "e\u0301",
                                  "и\u0306",
                                  "\u00e9",
                                  "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD",
                                  "a\u200Db",
                                  "\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA",
                                  "\u0928\u093F",
                                  "\u1100\u1161",
                                  "a\200b",
                                  "ab\320",
                                  "\u0482\u0483",
                                  "\xC1\x81x",
                                  "\u02FF\u0300",
                                  "\u04FF\u0500",
                                  "\u0489\u048A",
                                  "ж\xD0\x20"}) {
        EXPECT_EQ(LayoutText::graphemes(text), platform::Text::graphemes(text)) << text;
        EXPECT_EQ(LayoutText::graphemeCount(text), platform::Text::graphemeCount(text)) << text;
    }
    EXPECT_EQ(LayoutText::simpleCount("ёж, ok"), 6u);
    EXPECT_EQ(LayoutText::simpleCount("e\u0301"), std::nullopt);
}

} // namespace
} // namespace marlet
