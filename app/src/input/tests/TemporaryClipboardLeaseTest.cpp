#include "input/TemporaryClipboardLease.hpp"

#include "input/PasteboardRestoreSchedule.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace marlet;

TEST(TemporaryClipboardLeaseTest, EachLeaseIsRestoredExactlyOnceByWhoeverEndsItFirst) {
    TemporaryClipboardLease lease;
    std::vector<std::string> restored;
    auto first = lease.acquire([&] { restored.push_back("first"); });
    EXPECT_TRUE(lease.isActive(first));

    auto second = lease.acquire([&] { restored.push_back("second"); });
    EXPECT_EQ(restored, std::vector<std::string>{"first"}) << "the replaced lease is restored first";
    EXPECT_NE(first, second);
    EXPECT_FALSE(lease.end(first)) << "a stale token restores nothing";

    EXPECT_TRUE(lease.end(second));
    EXPECT_FALSE(lease.end(second));
    EXPECT_FALSE(lease.endActive());
    EXPECT_EQ(restored, (std::vector<std::string>{"first", "second"}));
}

TEST(TemporaryClipboardLeaseTest, ARestoreSeesNoLeaseInForce) {
    TemporaryClipboardLease lease;
    TemporaryClipboardLease::Token token;
    bool sawActive = true;
    std::optional<TemporaryClipboardLease::Token> opened;
    token = lease.acquire([&] {
        sawActive = lease.isActive(token);
        opened = lease.acquire([] {});
    });
    EXPECT_TRUE(lease.endActive());
    EXPECT_FALSE(sawActive);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(lease.isActive(*opened)) << "a lease opened by a restore stays in force";
}

TEST(PasteboardRestoreScheduleTest, TheWindowAndForeignWrites) {
    using PasteboardRestoreSchedule::decide;
    using PasteboardRestoreSchedule::isForeignWrite;
    using Kind = PasteboardRestoreSchedule::Decision::Kind;
    EXPECT_EQ(decide(false, 2.999), (PasteboardRestoreSchedule::Decision{Kind::wait, 3.0}));
    EXPECT_EQ(decide(true, 0), (PasteboardRestoreSchedule::Decision{Kind::wait, 3.0}));
    EXPECT_EQ(decide(false, 3.0).kind, Kind::restore);
    EXPECT_EQ(decide(true, 3.0).kind, Kind::leaveForeignWrite);
    EXPECT_FALSE(isForeignWrite(std::nullopt, 7));
    EXPECT_FALSE(isForeignWrite(7, 7));
    EXPECT_TRUE(isForeignWrite(7, 8));
}
