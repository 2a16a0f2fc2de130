/*
 * Checks what the defaults remember: the waits after refused archives, the count of kills of a
 * build, and the claim to repair a version. A refusal or kill record belongs to one version or
 * build and counts as absent for another. The ledger tests pass times in as arguments, so nothing
 * has to wait.
 */
#include "meetings/voices/VoiceSplitterLedger.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::Date;
using platform::Defaults;

class VoiceSplitterLedgerTest : public testing::AppTest {
protected:
    Defaults& defaults = Defaults::standard();
    VoiceSplitterLedger ledger{defaults};
    Date now = Date::fromUnix(1'800'000'000);
};

TEST_F(VoiceSplitterLedgerTest, EachRefusalWaitsLongerUpToAWeek) {
    const double waits[] = {3600, 86400, 259200, 604800, 604800};
    // Each refusal comes at the moment the previous wait ends. The first, at 1,800,000,000, blocks
    // until 1,800,003,600, and at that second notBefore already answers nothing. The entry itself
    // stays, so the next refusal counts on to 2 and waits a day.
    auto at = now;
    for (std::int64_t k = 1; k <= 5; ++k) {
        auto entry = ledger.recordRefusal("a", at);
        EXPECT_EQ(entry, (VoiceSplitterLedger::Entry{"a", k, at + waits[k - 1]})) << k;
        EXPECT_EQ(ledger.notBefore("a", at), at + waits[k - 1]);
        EXPECT_EQ(ledger.notBefore("a", at + waits[k - 1]), std::nullopt) << "the wait has passed";
        at = at + waits[k - 1];
    }
    ledger.clear();
    EXPECT_EQ(ledger.entry("a", at), std::nullopt);
    EXPECT_EQ(ledger.recordRefusal("a", at).count, 1);
}

TEST_F(VoiceSplitterLedgerTest, AnotherVersionsRecordGoesAndAMalformedOneStays) {
    ledger.recordRefusal("a", now);
    // Asking for another version deletes the stored record, so even a lookup can write to the
    // defaults.
    EXPECT_EQ(ledger.entry("b", now), std::nullopt);
    EXPECT_FALSE(defaults.object(VoiceSplitterLedger::key)) << "removed on read";

    (void)defaults.set(VoiceSplitterLedger::key, Defaults::Dictionary{{"version", "a"}, {"count", 2}});
    EXPECT_EQ(ledger.entry("a", now), std::nullopt);
    EXPECT_TRUE(defaults.object(VoiceSplitterLedger::key)) << "kept";
    // The stored count of 2 is not carried on, as that record has no notBefore; counting starts at
    // 1.
    EXPECT_EQ(ledger.recordRefusal("a", now).count, 1);
}

TEST_F(VoiceSplitterLedgerTest, AStoredTimeFarAheadReadsAsAWeekFromNow) {
    (void)defaults.set(
        VoiceSplitterLedger::key,
        Defaults::Dictionary{{"version", "a"}, {"count", 1}, {"notBefore", (now + 30 * 86400.0).unix()}});
    // 30 days ahead is cut to 604,800 s, the longest wait in the ledger.
    EXPECT_EQ(ledger.notBefore("a", now), now + 604800);
}

TEST_F(VoiceSplitterLedgerTest, TheBreakerOpensAtTheSecondKillOfOneBuild) {
    VoiceSplitterBreaker breaker{defaults, "42"};
    // recordKill answers true for the kill that opens the breaker: kills 1, 2 and 3 give false,
    // true, false. The left side of each && records the kill before isOpen() is read.
    EXPECT_TRUE(breaker.recordKill() == false && !breaker.isOpen());
    EXPECT_TRUE(breaker.recordKill() && breaker.isOpen());
    EXPECT_FALSE(breaker.recordKill());
    EXPECT_EQ(breaker.kills(), 3);

    VoiceSplitterBreaker updated{defaults, "43"};
    EXPECT_EQ(updated.kills(), 0) << "another build's count";
    EXPECT_FALSE(updated.recordKill());
    EXPECT_EQ(breaker.kills(), 0) << "replaced by the new build's";
    updated.reset();
    EXPECT_FALSE(defaults.object(VoiceSplitterBreaker::key));

    (void)defaults.set(VoiceSplitterBreaker::key, Defaults::Dictionary{{"build", "42"}, {"count", 1.5}});
    // A count that is not a whole number reads as 0.
    EXPECT_EQ(breaker.kills(), 0);
}

TEST_F(VoiceSplitterLedgerTest, ARepairIsClaimedOncePerVersionUntilCleared) {
    EXPECT_TRUE(VoiceSplitter::claimRepair("a", defaults));
    EXPECT_FALSE(VoiceSplitter::claimRepair("a", defaults));
    EXPECT_TRUE(VoiceSplitter::claimRepair("b", defaults));
    VoiceSplitter::clearRepair(defaults);
    EXPECT_TRUE(VoiceSplitter::claimRepair("b", defaults));
}

} // namespace
} // namespace marlet
