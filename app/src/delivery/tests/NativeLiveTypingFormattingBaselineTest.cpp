/*
 * Tests a record that pairs a reading of a text field with the text written since. take() accepts
 * a reading whose caret stands at the end of the value, counted in UTF-16 units, with nothing
 * selected and with a value that is not the field's own placeholder. Its answer decides what
 * append() does next: after a refusal, or before a first take(), appended text is dropped.
 */
#include "delivery/NativeLiveTypingFormattingBaseline.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using DeliveryRepair::FieldSnapshot;

TEST(NativeLiveTypingFormattingBaselineTest, OnlyACaretAtTheEndOfRealTextGivesABaseline) {
    struct Case {
        const char* name;
        std::optional<FieldSnapshot> snapshot;
        bool taken;
    };
    for (const auto& c : std::vector<Case>{
             {"no field", std::nullopt, false},
             {"caret at the end", FieldSnapshot{"Hello", 5, 0, std::nullopt}, true},
             {"caret before the end", FieldSnapshot{"Hello", 4, 0, std::nullopt}, false},
             {"a selection", FieldSnapshot{"Hello", 5, 1, std::nullopt}, false},
             {"no caret", FieldSnapshot{"Hello", std::nullopt, 0, std::nullopt}, false},
             {"only the placeholder", FieldSnapshot{"Search", 6, 0, "Search"}, false},
             {"another placeholder", FieldSnapshot{"Hello", 5, 0, "Search"}, true},
             {"empty field", FieldSnapshot{"", 0, 0, std::nullopt}, true},
             {"emoji counted in UTF-16", FieldSnapshot{"\xF0\x9F\x98\x80", 2, 0, std::nullopt}, true},
             {"emoji counted in bytes", FieldSnapshot{"\xF0\x9F\x98\x80", 4, 0, std::nullopt}, false},
         }) {
        SCOPED_TRACE(c.name);
        // Starts from a filled record, so a refused reading must also clear the old field and text
        // instead of leaving them in force.
        NativeLiveTypingFormattingBaseline baseline{FieldSnapshot{"old", 3, 0, std::nullopt}, "typed"};
        EXPECT_EQ(baseline.take(c.snapshot), c.taken);
        EXPECT_EQ(baseline.written, "");
        EXPECT_EQ(baseline.field, c.taken ? c.snapshot : std::nullopt);
        baseline.append(" more");
        EXPECT_EQ(baseline.written, c.taken ? " more" : "");
    }
}

TEST(NativeLiveTypingFormattingBaselineTest, WrittenTextAccumulatesAfterTheBaseline) {
    NativeLiveTypingFormattingBaseline baseline;
    baseline.append("lost");
    // Text appended with no field taken leaves the object equal to a fresh one, so it cannot turn
    // up after a later take().
    EXPECT_EQ(baseline, NativeLiveTypingFormattingBaseline{});
    ASSERT_TRUE(baseline.take(FieldSnapshot{"Dear", 4, 0, std::nullopt}));
    baseline.append(" Anna,");
    baseline.append(" hi");
    EXPECT_EQ(baseline.written, " Anna, hi");
}

} // namespace
} // namespace marlet
