/*
 * Checks that the feedback categories turn into raw strings and back without loss, first through
 * the direct conversion functions and then through their JSON form.
 */
#include "feedback/FeedbackCategory.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

TEST(FeedbackCategoryTest, RawValuesAreExactAndInOrder) {
    EXPECT_THAT(
        FeedbackCategories::allCases,
        ::testing::ElementsAre(FeedbackCategory::bug, FeedbackCategory::idea, FeedbackCategory::question));
    // Matching is exact: another letter case, a leading space, a longer word and the empty string
    // give nullopt, so nothing is trimmed or folded before the comparison.
    const std::vector<std::pair<const char*, std::optional<FeedbackCategory>>> cases = {
        {"bug", FeedbackCategory::bug},
        {"idea", FeedbackCategory::idea},
        {"question", FeedbackCategory::question},
        {"Bug", std::nullopt},
        {" idea", std::nullopt},
        {"questions", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [raw, expected] : cases) {
        EXPECT_EQ(FeedbackCategories::fromRawValue(raw), expected) << raw;
        if (expected) {
            EXPECT_EQ(FeedbackCategories::rawValue(*expected), raw);
        }
    }
}

TEST(FeedbackCategoryTest, JsonCarriesTheRawValueAndRefusesOthers) {
    platform::Json written = FeedbackCategory::question;
    EXPECT_EQ(written.dump(), "\"question\"");
    EXPECT_EQ(platform::Json("idea").get<FeedbackCategory>(), FeedbackCategory::idea);
    // In JSON an unknown value throws instead of giving an empty result.
    EXPECT_THROW((void)platform::Json("Idea").get<FeedbackCategory>(), platform::Json::exception);
}

} // namespace
} // namespace marlet
