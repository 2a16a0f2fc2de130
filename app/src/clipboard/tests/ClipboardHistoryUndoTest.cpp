/*
 * Checks what clearing the clipboard history keeps, what the undo offer says, and how an undo
 * merges the cleared entries with what was copied since. The fixture's manager holds the list,
 * clear replaces it with what stays, and the MarletUndo carries the offer until it is used or its
 * time is up. The last test calls the merge directly on hand-made lists.
 */
#include "clipboard/ClipboardHistoryUndo.hpp"

#include "clipboard/tests/ClipboardTest.hpp"
#include "common/Localization.hpp"
#include "design/MarletUndo.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

// Clearing from the settings window as it does: the shared manager's list, and an install that
// replaces it.
class ClipboardHistoryUndoTest : public testing::ClipboardTest {
protected:
    ClipboardHistoryUndoTest() { manager.startPolling(); }

    bool clear() {
        // Besides the list to clear, a function that reads the list is passed, so an undo can
        // start from the entries as they are then. The result is false when nothing was cleared.
        return ClipboardHistoryUndo::clear(
            manager.items(), *undo, [this] { return manager.items(); },
            [this](std::vector<ClipboardItem> items) { manager.replaceItems(std::move(items)); });
    }
    // This toggles, so calling it on a pinned entry unpins it.
    void pin(const std::string& text) { manager.togglePin(entry(text).id); }

    std::shared_ptr<MarletUndo> undo = MarletUndo::make();
};

TEST_F(ClipboardHistoryUndoTest, AClearKeepsThePinsAndSaysHowMany) {
    copy("pinned");
    pin("pinned");
    EXPECT_FALSE(clear()) << "nothing unpinned to clear";
    EXPECT_FALSE(undo->offer.get());
    copy("a");
    copy("b");
    ASSERT_TRUE(clear());
    EXPECT_THAT(texts(), ElementsAre("*pinned"));
    ASSERT_TRUE(undo->offer.get());
    EXPECT_EQ(undo->offer.get()->text.resolved(), "История буфера очищена, закреплённые (1) остались");
    EXPECT_EQ(undo->offer.get()->kind, "clipboard-history");
    EXPECT_EQ(undo->offer.get()->duration, 5);
    undo->undo();
    // Each entry is back in its old place: the pinned one was copied first, so it ends up last.
    EXPECT_THAT(texts(), ElementsAre("b", "a", "*pinned"));

    // Once unpinned, the entry goes with the others at the next clear, and the message loses its
    // count.
    manager.togglePin(entry("pinned").id);
    ASSERT_TRUE(clear());
    EXPECT_EQ(undo->offer.get()->text.resolved(), "История буфера очищена");
    EXPECT_THAT(texts(), ::testing::IsEmpty());
    clock.advance(ClipboardHistoryUndo::offerDuration);
    EXPECT_FALSE(undo->offer.get()) << "expired, nothing to undo";
}

TEST_F(ClipboardHistoryUndoTest, UndoAfterANewCopyPutsTheNewTextFirstAndOnlyOnce) {
    copy("old one");
    copy("old two");
    ASSERT_TRUE(clear());
    copy("new");
    // This text is also among the cleared ones. It keeps its new place at the front, and the undo
    // adds only "old two".
    copy("old one");
    undo->undo();
    EXPECT_THAT(texts(), ElementsAre("old one", "new", "old two"));
    EXPECT_FALSE(undo->offer.get());
}

TEST_F(ClipboardHistoryUndoTest, TwoClearsWhileTheOfferShowsAreUndoneAtOnce) {
    copy("first");
    copy("pinned");
    pin("pinned");
    ASSERT_TRUE(clear());
    copy("second");
    clock.advance(2);
    // Two seconds into a five-second offer, the second clear joins the first, so a single undo
    // brings back both "second" and "first".
    ASSERT_TRUE(clear());
    undo->undo();
    EXPECT_THAT(texts(), ElementsAre("second", "*pinned", "first"));
}

TEST_F(ClipboardHistoryUndoTest, RestoringTakesTheCurrentStateOfWhatWasKept) {
    using Items = ClipboardHistoryUndo::Items;
    // A and B stand for cleared entries, P and Q for pinned ones that were kept. Entries that only
    // the current list has come first, both N included although they share an id; the rest follow
    // in the snapshot's order.
    const Items snapshot{
        {"A", "a", {}, false}, {"P", "p", {}, true}, {"Q", "q", {}, true}, {"B", "b", {}, false}};
    const Items current{{"N", "new", {}, false}, {"P", "p", {}, false}, {"N", "new twice", {}, false}};
    // Q was unpinned or removed since the clear; P was unpinned and stays as it is now.
    const Items expected{{"N", "new", {}, false},
                         {"N", "new twice", {}, false},
                         {"A", "a", {}, false},
                         {"P", "p", {}, false},
                         {"B", "b", {}, false}};
    EXPECT_EQ(ClipboardHistoryUndo::restoring(current, snapshot), expected);
    EXPECT_EQ(ClipboardHistoryUndo::message(0).resolved(), "История буфера очищена");
    EXPECT_EQ(ClipboardHistoryUndo::message(3).resolved(),
              "История буфера очищена, закреплённые (3) остались");
}

} // namespace
} // namespace marlet
