/*
 * Drives an undo offer through its life with a simulated clock and checks both the model and the
 * toast that shows it. An offer carries a text, a held value, a duration and two callbacks; it
 * ends by undo, by its timer or by a newer offer, and the callbacks note in a list which of these
 * happened. Views follow the model after the clock has run, while the model's own state can be
 * read at once.
 */
#include "design/MarletUndo.hpp"

#include "design/MarletUndoToast.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

// Line spacing reaches the text engine in its own units of 1/1024 point.

class MarletUndoTest : public marlet::testing::AppUiTest {
protected:
    std::shared_ptr<MarletUndo> model = MarletUndo::make();
    // Keeps the callbacks in the order they ran, so a test sees a missing call, a doubled one and
    // a wrong order alike.
    std::vector<std::string> ran;

    void offerClear(std::string text = "Clipboard history cleared", double duration = 5) {
        model->offerUndo(
            InterfaceText::verbatim(text), "clipboard-history", std::vector<std::string>{"a", "b"}, duration,
            [this, text] { ran.push_back("undo " + text); },
            [this, text] { ran.push_back("expire " + text); });
    }
    // Takes the first line of the dump that has a circle, from that word on, and gives an empty
    // string while no ring is drawn. A partly drawn ring has a "trim" in this line; a full one has
    // none.
    std::string ring(ui::HostingWindow& host) {
        std::string dump = host.dump();
        std::size_t at = dump.find("circle");
        return at == std::string::npos ? "" : dump.substr(at, dump.find('\n', at) - at);
    }
};

} // namespace

TEST_F(MarletUndoTest, TheToastCountsDownAndItsRestoreRunsOnce) {
    auto host = show(MarletUndoToast{model}, {{100, 100}, {420, 80}});
    EXPECT_EQ(host->find("marlet-undo-toast"), nullptr) << "nothing while there is no offer";
    offerClear();
    clock.runUntilIdle();
    ASSERT_NE(host->find("marlet-undo-toast"), nullptr);
    EXPECT_NE(host->find("marlet-undo-restore"), nullptr);
    ASSERT_NE(ring(*host), "");
    EXPECT_EQ(ring(*host).find("trim"), std::string::npos) << "the whole ring: " << ring(*host);
    clock.advance(2.5);
    // After 2.5 of 5 seconds half the ring is left. The space at the end of the search text keeps
    // 0.55 from passing as 0.5.
    EXPECT_NE(ring(*host).find("trim 0...0.5 "), std::string::npos) << ring(*host);
    // The cast must name the exact type that was offered; any_cast throws on another one.
    EXPECT_EQ(std::any_cast<std::vector<std::string>>(model->held).size(), 2u)
        << "the offerer reads its value";
    click(*host, "marlet-undo-restore");
    EXPECT_EQ(ran, std::vector<std::string>{"undo Clipboard history cleared"});
    EXPECT_EQ(host->find("marlet-undo-toast"), nullptr);
    EXPECT_FALSE(model->held.has_value());
    // A second undo finds no offer, and the 10 seconds go past the original end at 5. Neither may
    // call back again.
    model->undo();
    clock.advance(10);
    EXPECT_EQ(ran, std::vector<std::string>{"undo Clipboard history cleared"})
        << "nothing more, the timer included";
}

TEST_F(MarletUndoTest, ANewerOfferExpiresTheShownOneFirstAndItsTimerFindsNothing) {
    auto host = show(MarletUndoToast{model}, {{100, 100}, {420, 80}});
    offerClear("first");
    clock.advance(3);
    model->offerUndo(
        InterfaceText::verbatim("second"), "clipboard-history", {}, 5,
        [this] { ran.push_back("undo second"); }, [this] { ran.push_back("expire second"); });
    // Checked before the clock runs: the older offer expires inside the call that makes the newer
    // one, not on a later turn.
    EXPECT_EQ(ran, std::vector<std::string>{"expire first"});
    clock.runUntilIdle();
    EXPECT_EQ(ring(*host).find("trim"), std::string::npos) << "a fresh card starts full: " << ring(*host);
    // The first offer began at 0 and the second at 3. This step reaches 5.5, past the first one's
    // end at 5, and must not close the second, which ends at 8. The next step gets there.
    clock.advance(2.5);
    EXPECT_EQ(ran, std::vector<std::string>{"expire first"}) << "the first offer's timer does nothing";
    clock.advance(2.5);
    EXPECT_EQ(ran, (std::vector<std::string>{"expire first", "expire second"}));
    EXPECT_EQ(host->find("marlet-undo-toast"), nullptr);
}

TEST_F(MarletUndoTest, ANoticeHasNoRestoreAndEndsAtOnceWithDurationZero) {
    auto host = show(MarletUndoToast{model}, {{100, 100}, {420, 80}});
    model->notice(InterfaceText::verbatim("Copied"), 0);
    // Even with duration 0 the offer exists when the call returns, and it goes once the clock
    // runs.
    EXPECT_TRUE(model->offer.get().has_value());
    EXPECT_FALSE(model->offer.get()->undoable);
    EXPECT_EQ(model->offer.get()->kind, "");
    clock.runUntilIdle();
    EXPECT_FALSE(model->offer.get().has_value()) << "duration 0 ends on the next turn";

    model->notice(InterfaceText::verbatim(
                      "A notice that is long enough to need more than the two lines the toast allows for it, "
                      "and then a few words more that are cut off"),
                  5);
    // Narrows the host so that the text needs more than two lines. The height is then 9 + 2 × 18.2
    // + 9 = 54.4, where 18.2 is the line box of 13-point text at 1.4.
    host->setContentSize({300, 120});
    clock.runUntilIdle();
    EXPECT_EQ(host->find("marlet-undo-restore"), nullptr);
    EXPECT_NEAR(node(*host, "marlet-undo-toast").frame().size.height, 9 + 2 * 18.2 + 9,
                marlet::testing::pangoUnit)
        << "two lines and no more";
}

TEST_F(MarletUndoTest, ATimerOfAReleasedModelDoesNothing) {
    offerClear();
    // Releases the model while its timer still has 5 seconds to go. A timer that kept the model
    // alive would later add an "expire" entry to the list.
    model.reset();
    clock.advance(10);
    EXPECT_TRUE(ran.empty());
}
