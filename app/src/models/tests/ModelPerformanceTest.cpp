/*
 * Checks the estimated duration range for a model on a chip, how its bounds are written, and the
 * download size texts. estimate() takes both the model ID and the chip, while estimateText() and
 * estimateCaption() read the current processor, so those tests script its brand string first. The
 * decimal sign comes from the override variable when it is set and otherwise from the interface
 * language. A pair without data gives no value instead of the figure of a similar chip.
 */
#include "models/ModelPerformance.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Processor.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <utility>

namespace marlet {
namespace {

using ::testing::HasSubstr;
using Estimate = ModelPerformance::Estimate;

class ModelPerformanceTest : public testing::AppTest {
protected:
    // Passes the string on unchanged, padding included, so that trimming is left to the code under
    // test.
    void onChip(std::string brand) { platform::Processor::current().scriptBrandString(std::move(brand)); }
};

TEST_F(ModelPerformanceTest, EstimatesByChipAndModel) {
    struct Case {
        const char* chip;
        const char* modelID;
        std::optional<Estimate> expected;
    };
    // Spaces and line ends around the brand are ignored, but letter case is not: "apple m2 pro"
    // finds nothing. Only "Apple M5 Pro" has figures for tiny, turbo and large-v3-q5 here; on
    // "Apple M2 Pro" turbo and tiny give no value though q5 does.
    const std::vector<Case> cases = {
        {"Apple M5 Pro", "tiny", Estimate{0.1, 1.0}},
        {"Apple M5 Pro", "q5", Estimate{1.0, 2.0}},
        {"Apple M5 Pro", "turbo", Estimate{1.0, 2.0}},
        {"Apple M5 Pro", "large-v3-q5", Estimate{1.5, 5.0}},
        {" Apple M5 Pro\n", "parakeet-tdt-v3", Estimate{0.3, 1.5}},
        {"Apple M5 Pro", "medium", std::nullopt},
        {"Apple M2 Pro", "q5", Estimate{2.5, 8.0}},
        {"Apple M2 Pro", "parakeet-tdt-v3", Estimate{0.4, 2.5}},
        {"Apple M2 Pro", "turbo", std::nullopt},
        {"Apple M2 Pro", "tiny", std::nullopt},
        {"Apple M1  \n", "q5", Estimate{6.0, 17.0}},
        {"Apple M5 Ultra", "q5", Estimate{0.5, 1.5}},
        {"Apple M4 Ultra", "q5", std::nullopt},
        {"Intel(R) Xeon(R) CPU E5-2690", "q5", std::nullopt},
        {"Mac", "parakeet-tdt-v3", std::nullopt},
        {"apple m2 pro", "q5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModelPerformance::estimate(c.modelID, c.chip), c.expected) << c.chip << " " << c.modelID;
    }
    // The reference chip is kept outside the table, so a new chip changes this count and also
    // needs a row in the next test.
    EXPECT_EQ(ModelPerformance::chipTable().size(), 18U);
    EXPECT_FALSE(ModelPerformance::chipTable().contains(ModelPerformance::referenceChip));
}

// Every chip row, both models: a swapped or mistyped bound in any row shows here.
TEST_F(ModelPerformanceTest, EveryChipRowGivesItsQ5AndParakeetEstimates) {
    struct Row {
        const char* chip;
        Estimate q5;
        Estimate parakeet;
    };
    const std::vector<Row> rows = {
        {"Apple M1", {6.0, 17.0}, {0.5, 4.0}},    {"Apple M1 Pro", {3.0, 9.0}, {0.5, 4.0}},
        {"Apple M1 Max", {1.5, 6.0}, {0.5, 4.0}}, {"Apple M1 Ultra", {1.0, 4.0}, {0.5, 4.0}},
        {"Apple M2", {4.0, 13.0}, {0.4, 3.0}},    {"Apple M2 Pro", {2.5, 8.0}, {0.4, 2.5}},
        {"Apple M2 Max", {1.5, 5.0}, {0.4, 2.5}}, {"Apple M2 Ultra", {1.0, 4.0}, {0.4, 2.5}},
        {"Apple M3", {4.0, 13.0}, {0.4, 2.5}},    {"Apple M3 Pro", {2.0, 8.0}, {0.4, 2.5}},
        {"Apple M3 Max", {1.0, 5.0}, {0.4, 2.5}}, {"Apple M3 Ultra", {1.0, 3.0}, {0.4, 2.5}},
        {"Apple M4", {3.0, 11.0}, {0.3, 2.0}},    {"Apple M4 Pro", {1.5, 6.0}, {0.3, 2.0}},
        {"Apple M4 Max", {1.0, 4.0}, {0.3, 2.0}}, {"Apple M5", {1.0, 5.0}, {0.3, 1.5}},
        {"Apple M5 Max", {0.6, 2.0}, {0.3, 1.5}}, {"Apple M5 Ultra", {0.5, 1.5}, {0.3, 1.5}},
    };
    // Equal sizes make the test fail when a chip is added to the table without a row here.
    ASSERT_EQ(rows.size(), ModelPerformance::chipTable().size());
    for (const auto& row : rows) {
        EXPECT_EQ(ModelPerformance::estimate("q5", row.chip), row.q5) << row.chip;
        EXPECT_EQ(ModelPerformance::estimate("parakeet-tdt-v3", row.chip), row.parakeet) << row.chip;
        // turbo has no estimate on any chip of the table.
        EXPECT_EQ(ModelPerformance::estimate("turbo", row.chip), std::nullopt) << row.chip;
    }
}

TEST_F(ModelPerformanceTest, RangesKeepOneFractionDigitInTheLocale) {
    // A whole bound drops its fraction, so 1.0 is written "1" while 0.5 keeps its digit. The
    // bounds are joined by an en dash, and the locale may carry a region, as in "en_US".
    EXPECT_EQ(ModelPerformance::rangeText(1.0, 2.0, "en"), "1\u20132");
    EXPECT_EQ(ModelPerformance::rangeText(6.0, 17.0, "en_US"), "6\u201317");
    EXPECT_EQ(ModelPerformance::rangeText(0.5, 4.0, "en"), "0.5\u20134");
    EXPECT_EQ(ModelPerformance::rangeText(0.3, 1.5, "ru"), "0,3\u20131,5");
}

TEST_F(ModelPerformanceTest, TheEstimateTextUsesTheOverrideLocaleAndNeverTheBridge) {
    // The padding has two outcomes: the lookup ignores it and finds the bounds 0.3 and 2.0, but
    // the caption at the end shows the brand with its space and line end.
    onChip("Apple M4 Max \n");
    platform::Environment::current().set(std::string(ModelPerformance::localeOverrideVariable), "ru");
    EXPECT_THAT(ModelPerformance::estimateText("parakeet-tdt-v3", false).value_or(""),
                HasSubstr("0,3\u20132"));
    EXPECT_THAT(ModelPerformance::estimateText("q5", false).value_or(""), HasSubstr("1\u20134"));
    // The same model and chip gave a range with false, so the flag alone suppresses it.
    EXPECT_EQ(ModelPerformance::estimateText("parakeet-tdt-v3", true), std::nullopt);
    EXPECT_EQ(ModelPerformance::estimateText("turbo", false), std::nullopt);
    EXPECT_THAT(ModelPerformance::estimateCaption(), HasSubstr("Apple M4 Max \n"));
}

// Without the override, the bounds' decimal sign is the interface language's, as the sentence's words
// are, whatever the system prefers.
TEST_F(ModelPerformanceTest, TheEstimatesNumbersFollowTheInterfaceLanguage) {
    // The system preference is set to English, so the comma expected for "ru" and "de" can only
    // come from the stored interface language.
    onChip("Apple M4 Max");
    (void)platform::Defaults::standard().set("AppleLanguages", platform::Defaults::Array{"en-US"});
    for (const auto& [language, range] :
         {std::pair{"ru", "0,3\u20132"}, {"de", "0,3\u20132"}, {"en", "0.3\u20132"}}) {
        // ASSERT, because a failed store would leave the language of the previous pass in force
        // and make the range check misleading.
        ASSERT_TRUE(AppLanguage::store(language, platform::Defaults::standard()));
        EXPECT_THAT(ModelPerformance::estimateText("parakeet-tdt-v3", false).value_or(""), HasSubstr(range))
            << language;
    }
}

TEST_F(ModelPerformanceTest, AnUnreadableBrandIsMacWithNoEstimate) {
    // An empty brand becomes the name "Mac", which has no row, so the estimate is absent without a
    // special case for it in the caller.
    onChip("");
    EXPECT_EQ(ModelPerformance::chipName(), "Mac");
    EXPECT_EQ(ModelPerformance::estimateText("q5", false), std::nullopt);
}

TEST_F(ModelPerformanceTest, TheReferenceChipHasItsOwnCaption) {
    onChip("Apple M5 Pro");
    // Other chips are named in the caption, as "Apple M4 Max" is above, but the reference chip is
    // not.
    auto reference = ModelPerformance::estimateCaption();
    EXPECT_THAT(reference, ::testing::Not(HasSubstr("Apple M5 Pro")));
    EXPECT_TRUE(ModelPerformance::estimateText("large-v3-q5", false).has_value());
}

TEST_F(ModelPerformanceTest, DownloadSizesByModel) {
    // Only the number is compared, which leaves the unit and its wording open.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"tiny", "74"}, {"q5", "547"}, {"turbo", "1,5"}, {"large-v3-q5", "1"}, {"parakeet-tdt-v3", "642"}};
    for (const auto& [id, number] : cases) {
        EXPECT_THAT(ModelPerformance::downloadSizeText(id), HasSubstr(number)) << id;
    }
    // An unknown model gives an empty text here, where estimate() gives an empty optional.
    EXPECT_EQ(ModelPerformance::downloadSizeText("medium"), "");
}

} // namespace
} // namespace marlet
