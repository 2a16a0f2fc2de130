#include "input/TemporaryClipboardLease.hpp"

#include "input/GlobalInputEventPolicy.hpp"
#include "input/PasteboardRestoreSchedule.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/DesktopTest.hpp"

#include <functional>
#include <gtest/gtest.h>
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

namespace {

constexpr int otherApp = 4242;

// The person's clipboard borrowed on the stand-in pasteboard the way a delivery does: snapshot,
// lease, own write, paste, and a restore check after the window that gives the clipboard back
// unless another application wrote meanwhile. A physical left Command press ends the lease at once.
class ClipboardLeaseOnPasteboardTest : public marlet::testing::DesktopTest {
protected:
    ClipboardLeaseOnPasteboardTest() {
        pasteboard.writeStringFrom(otherApp, "the person's copy");
        monitor = desktop.inputEvents().addGlobalMonitor(
            platform::eventMaskBit(platform::EventType::flagsChanged), [this](const platform::Event& event) {
                const bool postedByApp = event.userData() != 0;
                if (GlobalInputEventPolicy::isPhysicalLeftCommand(event.keyCode(), postedByApp) &&
                    (event.flags & platform::EventFlags::command)) {
                    lease.endActive();
                }
            });
    }
    ~ClipboardLeaseOnPasteboardTest() override { desktop.inputEvents().removeGlobalMonitor(monitor); }

    void borrowAndPaste(const std::string& text) {
        lease.endActive(); // the previous borrowing is given back before the snapshot
        auto snapshot = pasteboard.string();
        auto own = std::make_shared<std::int64_t>(0);
        auto token = lease.acquire([this, snapshot, own] {
            if (pasteboard.changeCount() == *own && snapshot) { // another application's write stays
                pasteboard.clearContents();
                pasteboard.setString(*snapshot);
            }
        });
        *own = pasteboard.clearContents();
        pasteboard.setString(text);
        scheduleRestoreCheck(token, *own, clock.uptime(), PasteboardRestoreSchedule::restoreWindow);
    }

    void scheduleRestoreCheck(TemporaryClipboardLease::Token token, std::int64_t own, double pastedAt,
                              double after) {
        platform::DispatchQueue::main().asyncAfter(after, [=, this] {
            if (!lease.isActive(token)) {
                return;
            }
            const double elapsed = clock.uptime() - pastedAt;
            auto decision = PasteboardRestoreSchedule::decide(
                PasteboardRestoreSchedule::isForeignWrite(own, pasteboard.changeCount()), elapsed);
            if (decision.kind == PasteboardRestoreSchedule::Decision::Kind::wait) {
                scheduleRestoreCheck(token, own, pastedAt, decision.seconds - elapsed);
                return;
            }
            lease.end(token);
        });
    }

    platform::Pasteboard& pasteboard = desktop.pasteboard();
    TemporaryClipboardLease lease;
    platform::InputEvents::MonitorToken monitor = 0;
};

} // namespace

TEST_F(ClipboardLeaseOnPasteboardTest, TheClipboardComesBackAfterTheWindowUnlessSomeoneElseWrote) {
    enum class During { nothing, foreignWrite, leftCommand, rightCommand, secondBorrowing };
    struct Row {
        const char* name;
        During during; // 1 s after the paste
        const char* atOneSecond;
        const char* atThreeSeconds;
        const char* atFiveSeconds;
    };
    const Row rows[] = {
        {"nobody else", During::nothing, "dictated", "the person's copy", "the person's copy"},
        {"another application writes during the borrowing", During::foreignWrite, "copied meanwhile",
         "copied meanwhile", "copied meanwhile"},
        {"the person presses left Command", During::leftCommand, "the person's copy", "the person's copy",
         "the person's copy"},
        {"right Command is no reason", During::rightCommand, "dictated", "the person's copy",
         "the person's copy"},
        {"a second borrowing restores the first before it writes", During::secondBorrowing, "second",
         "second", "the person's copy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pasteboard.writeStringFrom(otherApp, "the person's copy");
        borrowAndPaste("dictated");
        clock.advance(1);
        switch (row.during) {
        case During::nothing:
            break;
        case During::foreignWrite:
            pasteboard.writeStringFrom(otherApp, "copied meanwhile");
            break;
        case During::leftCommand:
            desktop.inputEvents().pressKey(platform::KeyCode::command);
            break;
        case During::rightCommand:
            desktop.inputEvents().pressKey(platform::KeyCode::rightCommand);
            break;
        case During::secondBorrowing:
            borrowAndPaste("second");
            break;
        }
        clock.runUntilIdle();
        EXPECT_EQ(pasteboard.string(), row.atOneSecond);
        clock.advance(2);
        EXPECT_EQ(pasteboard.string(), row.atThreeSeconds);
        clock.advance(2);
        EXPECT_EQ(pasteboard.string(), row.atFiveSeconds);
        EXPECT_FALSE(lease.endActive()) << "every lease has ended";
        desktop.inputEvents().releaseKey(platform::KeyCode::command);
        desktop.inputEvents().releaseKey(platform::KeyCode::rightCommand);
        clock.runUntilIdle();
    }
}

TEST_F(ClipboardLeaseOnPasteboardTest, AWriteBeforeTheBorrowingIsWhatComesBack) {
    pasteboard.writeStringFrom(otherApp, "copied just before");
    borrowAndPaste("dictated");
    clock.advance(3);
    EXPECT_EQ(pasteboard.string(), "copied just before");
}
