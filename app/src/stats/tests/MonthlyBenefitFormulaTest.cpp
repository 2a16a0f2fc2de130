/*
 * Pins down how gaps in seconds become pauses, counted time and millisecond buckets, and how
 * MonthlyBenefitPauseProbe files those buckets and carries them through JSON. The formula tests
 * run tables of edge values through free functions. The first probe test feeds a single probe step
 * by step, so its later expectations build on earlier counts; the second starts from a parsed
 * record.
 */
#include "stats/MonthlyBenefitFormula.hpp"

#include "stats/MonthlyBenefitPauseProbe.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace marlet;
namespace formula = MonthlyBenefitFormula;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The 5 s bound itself is already a pause. Below it a gap counts in full, except that zero,
// negative and NaN gaps count 0 without being pauses.
TEST(MonthlyBenefitFormulaTest, GapsAtThePauseThreshold) {
    struct Case {
        double gap;
        bool pause;
        double counted;
    } cases[] = {
        {4.999, false, 4.999}, {5.0, true, 0}, {12, true, 0},          {2.5, false, 2.5},
        {-1, false, 0},        {0, false, 0},  {notANumber, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        EXPECT_EQ(formula::isPause(c.gap), c.pause);
        EXPECT_EQ(formula::countedGapSeconds(c.gap), c.counted);
        EXPECT_EQ(formula::classifyGap(c.gap), (formula::GapClass{c.pause, c.counted}));
    }
    // A missing gap is a pause, unlike a NaN one.
    EXPECT_EQ(formula::classifyGap(std::nullopt), (formula::GapClass{true, 0}));
}

// A key is the lower bound of its bucket in milliseconds: 7 minutes are 420000 ms, between 300000
// and 1800000, so the key is 300000. Gaps under 1 s have no key, and the last bucket has no upper
// end.
TEST(MonthlyBenefitFormulaTest, PauseBucketsAtTheirBounds) {
    struct Case {
        double gap;
        std::optional<std::int64_t> key;
    } cases[] = {
        {0.999, std::nullopt},
        {-3, std::nullopt},
        {notANumber, std::nullopt},
        {1.0, 1000},
        {1.4999, 1000},
        {1.5, 1500},
        {4.9999, 4500},
        {5.0, 5000},
        {9.999, 5000},
        {10, 10000},
        {59.999, 30000},
        {7 * 60.0, 300000},
        {29 * 60.0, 300000},
        {30 * 60.0, 1800000},
        {45 * 60.0, 1800000},
        {std::numeric_limits<double>::infinity(), 1800000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        EXPECT_EQ(formula::pauseBucket(c.gap), c.key);
    }
    // Each bucket starts at its own bound; a millisecond less is the bucket below.
    const std::int64_t bounds[] = {1000, 1500, 2000,  2500,  3000,  3500,   4000,
                                   4500, 5000, 10000, 30000, 60000, 300000, 1800000};
    for (std::size_t i = 0; i < std::size(bounds); ++i) {
        SCOPED_TRACE(bounds[i]);
        EXPECT_EQ(formula::pauseBucket(static_cast<double>(bounds[i]) / 1000), bounds[i]);
        // The first bound has no bucket below it.
        if (i > 0) {
            EXPECT_EQ(formula::pauseBucket(static_cast<double>(bounds[i] - 1) / 1000), bounds[i - 1]);
        }
    }
}

TEST(MonthlyBenefitFormulaTest, SumsOfHistogramsAndSeconds) {
    // The bound is included: 3 + 2 = 5, with the 7 at 4500 left out.
    EXPECT_EQ(formula::countAtOrAbove({{4500, 7}, {5000, 3}, {10000, 2}}, 5000), 5);
    EXPECT_EQ(formula::countAtOrAbove({}, 5000), 0);
    // These fractions are exact in binary, so plain equality holds.
    EXPECT_EQ(formula::sumOfValues({{1, 1.5}, {7, 2.25}}), 3.75);
    EXPECT_EQ(formula::sumOfValues({}), 0);
}

TEST(MonthlyBenefitPauseProbeTest, GapsGoToTheirHistogramByBucket) {
    MonthlyBenefitPauseProbe probe;
    probe.count(std::nullopt);
    probe.count(0.999);
    EXPECT_EQ(probe, MonthlyBenefitPauseProbe{}) << "no gap and gaps under 1 s leave the probe as it was";

    probe.count(1.0);
    probe.count(1.4999);
    probe.count(4.9999);
    EXPECT_EQ(probe.histogram, (std::map<std::int64_t, std::int64_t>{{1000, 2}, {4500, 1}}));
    // The dropped histogram stays absent until a gap of 5 s or more arrives.
    EXPECT_FALSE(probe.droppedHistogram);

    probe.count(5.0);
    probe.count(7 * 60.0);
    probe.count(45 * 60.0);
    EXPECT_EQ(probe.droppedHistogram,
              (std::map<std::int64_t, std::int64_t>{{5000, 1}, {300000, 1}, {1800000, 1}}));
    EXPECT_EQ(probe.longPauseCount(), 0) << "long gaps are kept apart from the histogram";
}

TEST(MonthlyBenefitPauseProbeTest, LongPausesFromAFileAndTheJsonForm) {
    auto json = platform::parseJson(
        R"({"baseTypingCharacters":1500,"baseCorrectionActions":3,"baseEditingEvents":1700,
        "baseUntimedStarts":4,"baseEditingSeconds":12.5,"histogram":{"1000":1,"5000":3,"10000":2}})");
    auto probe = MonthlyBenefitPauseProbe::decode(*json);
    // Stops the test on a failed decode, since the lines below dereference the probe.
    ASSERT_TRUE(probe) << probe.error();
    // Unlike count, a decoded record can put keys from 5000 up into the histogram, and
    // longPauseCount adds those: 3 + 2 = 5.
    EXPECT_EQ(probe->longPauseCount(), 5);
    EXPECT_EQ(probe->baseEditingSeconds, 12.5);
    EXPECT_FALSE(probe->droppedHistogram);
    EXPECT_FALSE(probe->encode().contains("droppedHistogram"));
    EXPECT_EQ(MonthlyBenefitPauseProbe::decode(probe->encode()), *probe);

    probe->droppedHistogram.emplace();
    EXPECT_NE(MonthlyBenefitPauseProbe::decode(probe->encode()), MonthlyBenefitPauseProbe::decode(*json))
        << "an empty dropped histogram is not an absent one";

    // Erased last, because the comparison above still decodes the whole json. A missing histogram
    // fails the record under its own key, while a missing droppedHistogram does not.
    json->erase("histogram");
    EXPECT_EQ(MonthlyBenefitPauseProbe::decode(*json).error(), "histogram");
}
