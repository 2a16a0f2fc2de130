/*
 * Checks that a lease lends the pasteboard to the app and gives the person's items back, that a
 * foreign copy is left alone, and that the history records neither the borrowed text nor the
 * restore. A lease runs from its beginning through a write to its end, which comes from its token,
 * from abandonLease, from a newer lease or from a physical Command key. The change count decides
 * twice: whether the app may write, and whether the items may go back.
 */
#include "clipboard/tests/ClipboardTest.hpp"
#include "input/InputRouter.hpp"
#include "input/tap/InputTap.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "shell/InputHandlers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Pasteboard;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Deliveries borrowing the general pasteboard through the manager's leases, with the history
// polling it as the app runs.
class ClipboardLeaseTest : public testing::ClipboardTest {
protected:
    ClipboardLeaseTest() { manager.startPolling(); }

    // A lease with the manager's own snapshot, as a delivery begins one.
    ClipboardManager::Token begin(ClipboardManager::RestoreGuard guard = nullptr) {
        // A guard that returns true stops the restore; with none, that reason for skipping falls
        // away.
        return manager.beginTemporaryLease(pasteboard, std::nullopt, std::nullopt, std::move(guard));
    }
    // The app's own write of a text under the lease, marked transient as the deliveries mark theirs.
    bool write(const ClipboardManager::Token& token, const std::string& text) {
        // The manager runs the block only if it allows the write, and false means that it did not
        // or that the write failed. The count from clearContents goes back to it, so that it can
        // tell a later writer from this one.
        return manager.writeUnderLease(token, [&] {
            const auto changeCount = pasteboard.clearContents();
            auto item = platform::PasteboardItem::make();
            item->setString(std::string(Pasteboard::stringType), text);
            return TemporaryPasteboardWrite{changeCount, pasteboard.writeObjects({item})};
        });
    }
};

TEST_F(ClipboardLeaseTest, TheLeaseGivesThePersonsCopyBackUnlessSomeoneElseWrote) {
    enum class Foreign { none, beforeTheWrite, afterTheWrite };
    // written is what the write must return, restore is the answer when the lease ends, and after
    // is the text left on the pasteboard.
    struct Row {
        const char* name;
        Foreign foreign;
        bool written;
        std::optional<PasteboardRestore> restore;
        const char* after;
    };
    // A foreign copy before the write gets the write refused, so there is nothing to undo. One
    // after the write makes the written count out of date, and putting the items back would
    // destroy the newer copy.
    const Row rows[] = {
        {"nobody else", Foreign::none, true, PasteboardRestore::written, "the person's copy"},
        {"a copy before the app's write", Foreign::beforeTheWrite, false, PasteboardRestore::nothingWritten,
         "copied meanwhile"},
        {"a copy after the app's write", Foreign::afterTheWrite, true, PasteboardRestore::changedSince,
         "copied meanwhile"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        copy("the person's copy");
        auto token = begin();
        EXPECT_TRUE(manager.isLeaseUntouched(token));
        if (row.foreign == Foreign::beforeTheWrite) {
            pasteboard.writeStringFrom(writingApp, "copied meanwhile");
            EXPECT_FALSE(manager.isLeaseUntouched(token));
        }
        EXPECT_EQ(write(token, "the app's text"), row.written);
        if (row.foreign == Foreign::afterTheWrite) {
            pasteboard.writeStringFrom(writingApp, "copied meanwhile");
        }
        // The history gets a turn while the borrowed text is still on the pasteboard in the first
        // row; the list at the end shows that it was not recorded.
        tick();
        EXPECT_EQ(manager.endTemporaryLease(token), row.restore);
        EXPECT_FALSE(manager.hasActiveLease(token));
        EXPECT_EQ(pasteboard.string(), row.after);
        tick();
        EXPECT_EQ(manager.endTemporaryLease(token), std::nullopt) << "a stale token ends nothing";
    }
    // Three rounds copy the same two texts again and again, yet each is listed once, the latest in
    // front.
    EXPECT_THAT(texts(), ElementsAre("copied meanwhile", "the person's copy"))
        << "neither the app's text nor a restore";
}

TEST_F(ClipboardLeaseTest, ASecondLeaseGivesTheFirstOneBackBeforeItsOwnSnapshot) {
    copy("the person's copy");
    auto first = begin();
    ASSERT_TRUE(write(first, "first"));
    // The running lease is ended first. Were the snapshot taken before that, it would hold
    // "first", and the app's own text would come back as the person's copy.
    auto second = begin();
    EXPECT_FALSE(manager.hasActiveLease(first));
    EXPECT_EQ(pasteboard.string(), "the person's copy");
    ASSERT_TRUE(write(second, "second"));
    // True means that a lease was there to end; the second call below finds none.
    EXPECT_TRUE(manager.abandonLease());
    EXPECT_EQ(pasteboard.string(), "the person's copy") << "the second snapshot held the person's copy";
    EXPECT_FALSE(manager.abandonLease());
    tick();
    EXPECT_THAT(texts(), ElementsAre("the person's copy"));
}

TEST_F(ClipboardLeaseTest, AGuardOrAnIncompleteSnapshotKeepsThePasteboardAsItIs) {
    copy("the person's copy");
    // The count would allow this restore, since nobody else writes; the guard alone keeps the
    // app's text in place.
    auto guarded = begin([] { return true; });
    ASSERT_TRUE(write(guarded, "guarded"));
    EXPECT_EQ(manager.endTemporaryLease(guarded), PasteboardRestore::skippedByGuard);
    EXPECT_EQ(pasteboard.string(), "guarded");

    // The item names a PNG type that yields no data, so it cannot be copied in full. Writing over
    // it would lose the picture for good, so the lease refuses each attempt.
    auto screenshot = platform::PasteboardItem::make();
    screenshot->declareUnavailable(std::string(Pasteboard::pngType));
    pasteboard.writeFrom(writingApp, {screenshot});
    auto incomplete = begin();
    EXPECT_FALSE(manager.isLeaseUntouched(incomplete));
    EXPECT_FALSE(write(incomplete, "refused"));
    EXPECT_FALSE(write(incomplete, "refused again"));
    // Compares the pointers: the very same item is still there, not a copy put back.
    EXPECT_EQ(pasteboard.items().front(), screenshot);
    EXPECT_EQ(manager.endTemporaryLease(incomplete), PasteboardRestore::nothingWritten);
}

TEST_F(ClipboardLeaseTest, TheDeliveriesSnapshotAndExpectedCountAreTaken) {
    copy("the person's copy");
    const auto changeCount = pasteboard.changeCount();
    // Its text differs from the one on the pasteboard, so "given back" at the end can only come
    // from the items passed in, not from a snapshot the manager took.
    auto other = platform::PasteboardItem::make();
    other->setString(std::string(Pasteboard::stringType), "given back");
    auto token =
        manager.beginTemporaryLease(pasteboard, ClipboardManager::Items{other}, changeCount, nullptr);
    ASSERT_TRUE(write(token, "pasted"));
    manager.endTemporaryLease(token);
    EXPECT_EQ(pasteboard.string(), "given back");

    // The write and the restore above have moved the pasteboard past changeCount, so passing it
    // again makes a lease that may not write.
    auto stale =
        manager.beginTemporaryLease(pasteboard, ClipboardManager::Items{other}, changeCount, nullptr);
    EXPECT_FALSE(write(stale, "refused")) << "the expected count is not the pasteboard's any more";
    // When items are given, a missing count is not filled in. That differs from begin, which
    // leaves out both and can write.
    auto never = manager.beginTemporaryLease(pasteboard, ClipboardManager::Items{}, std::nullopt, nullptr);
    EXPECT_FALSE(write(never, "refused")) << "without an expected count nothing is written";
}

TEST_F(ClipboardLeaseTest, PerformingWithoutRecordingAdoptsTheWrite) {
    manager.performWithoutRecording(
        [&] { pasteboard.writeStringFrom(::getpid(), "a quick action's result"); });
    tick();
    EXPECT_THAT(texts(), IsEmpty());
    // This form leaves the restore to the callback, as the plain-text paste does. Ending it
    // answers nullopt, just as for a stale token, so the text on the pasteboard is the proof that
    // the callback ran.
    auto token = manager.beginLease([&] {
        manager.performWithoutRecording([&] { pasteboard.writeStringFrom(::getpid(), "restored"); });
    });
    EXPECT_TRUE(manager.hasActiveLease(token));
    EXPECT_TRUE(manager.endTemporaryLease(token) == std::nullopt);
    EXPECT_EQ(pasteboard.string(), "restored");
    tick();
    EXPECT_THAT(texts(), IsEmpty());
}

class ClipboardLeaseTapTest : public ClipboardLeaseTest {
protected:
    // Registers the app's handlers before the tap starts, so that the keys pressed in the test
    // find their way to the lease.
    ClipboardLeaseTapTest() {
        registerInputHandlers(InputRouter::shared());
        startInputTap();
        clock.advance(1.0);
    }
};

// The person's own Command shortcut acts on the person's own clipboard.
TEST_F(ClipboardLeaseTapTest, APhysicalCommandEndsTheLeaseAtOnce) {
    struct Row {
        const char* name;
        std::function<void(platform::InputEvents&)> press;
        const char* line;
    };
    // The log line tells Command alone from Command with another key; the lease must end in both
    // cases, whichever Command key it is.
    const Row rows[] = {
        {"left Command", [](auto& keys) { keys.pressKey(platform::KeyCode::command); },
         "clipboard: physical ⌘ - internal write cancelled, contents restored immediately"},
        {"right Command and a key",
         [](auto& keys) {
             keys.pressKey(platform::KeyCode::rightCommand);
             keys.pressKey(platform::KeyCode::c);
         },
         "clipboard: physical ⌘ shortcut - internal write cancelled, contents restored immediately"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        copy("the person's copy");
        auto token = begin();
        ASSERT_TRUE(write(token, "the app's text"));
        row.press(desktop.inputEvents());
        // The lease is looked at only after the queued work has run, since the press may be
        // handled there.
        clock.runUntilIdle();
        EXPECT_FALSE(manager.hasActiveLease(token));
        EXPECT_EQ(pasteboard.string(), "the person's copy");
        // The second row presses two keys, but its line is logged once.
        EXPECT_EQ(logCount(row.line), 1);
        // Releases the keys of both rows each time, so that no Command key is still held when the
        // next row begins.
        for (auto key : {platform::KeyCode::c, platform::KeyCode::rightCommand, platform::KeyCode::command}) {
            desktop.inputEvents().releaseKey(key);
        }
        clock.runUntilIdle();
    }
}

} // namespace
} // namespace marlet
