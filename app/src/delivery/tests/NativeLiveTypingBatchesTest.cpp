// What live typing does with a multiline batch's outcome while the person is still speaking: the
// batch taken as written, the paragraph given up for plain text, a pause or a stop, each with its
// words in the log.
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "delivery/tests/LiveTypingServices.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/LiveTypingField.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace marlet {
namespace {

using Outcome = NativeLiveTypingPasteOutcome;

// Each case holds back the outcome of one batch, changes the surroundings meanwhile, and then lets
// the outcome arrive.
class NativeLiveTypingBatchesTest : public testing::AppTest {
protected:
    // What happens to the batch of "ab\ncd" while it is out, and what the receipt then shows.
    struct Case {
        const char* label;
        const char* rule;
        Outcome outcome;
        // The defaults from here on describe an undisturbed batch, so a case names only what
        // differs.
        bool focused = true;      // when the batch comes back
        bool paused = false;      // the receipt paused while it was out
        bool personTyped = false; // a key the layout switcher counted meanwhile
        bool verified = false;    // the target takes verified batches only
        // No value means that the receipt must not stop.
        std::optional<std::string> stop = std::nullopt;
        // The beginning of a line expected in the log after the outcome.
        std::optional<std::string> logged = std::nullopt;
        bool pausedAfter = false; // the receipt is paused after the batch came back
    };

    // Takes the field that is current at the call, so a new field has to be set first. The
    // services keep a pointer to marks, so a receipt must not outlive the fixture.
    std::shared_ptr<NativeLiveTypingReceipt> arm() {
        NativeLiveTypingReceipt::Environment environment{testing::plainLiveTypingServices(&marks),
                                                         NativeLiveTypingScheduler::live(),
                                                         [](int) { return false; }};
        return std::make_shared<NativeLiveTypingReceipt>(field, std::string("en"), 0, true,
                                                         std::move(environment));
    }

    std::shared_ptr<testing::LiveTypingField> field = std::make_shared<testing::LiveTypingField>();
    std::vector<std::string> marks;
};

TEST_F(NativeLiveTypingBatchesTest, EachOutcomeIsTakenPausedOrStoppedWithItsWords) {
    // The words in brackets are the stop reason the proof rule gives for the same outcome. The
    // caret rule only logs them and counts the batch as written.
    const std::string caretNote =
        "Native live typing caret rule: paragraph receipt would have refused (multiline "
        "paste was not verified in the original field); writing at the current caret";
    // This line and the next are whole log lines, because the check for their absence below
    // compares for equality.
    const std::string notPostedPlain = "Native live typing: paragraph not posted; continuing as plain text";
    const std::string unsupportedPlain =
        "Native live typing: paragraph unsupported; continuing as plain text";
    const std::string changed = "the original field changed during multiline delivery";
    // Under the caret rule "not posted" and "unsupported" go on alike, with the same log line, if
    // focus stayed and no pause began. Under proof, "not posted" stops and "unsupported" goes on
    // with a line of its own. Even an inserted batch stops under proof if a key was typed, focus
    // left or a pause began meanwhile. A target for verified batches only overrides the caret
    // rule: "unsupported" stops and "not posted" pauses.
    const Case cases[] = {
        {.label = "caret: inserted", .rule = "caret", .outcome = Outcome::inserted},
        {.label = "caret: unverified is taken with a note",
         .rule = "caret",
         .outcome = Outcome::unverified,
         .logged = caretNote},
        {.label = "caret: inserted during a pause",
         .rule = "caret",
         .outcome = Outcome::inserted,
         .paused = true,
         .pausedAfter = true},
        {.label = "caret: not posted goes on as plain text",
         .rule = "caret",
         .outcome = Outcome::notPosted,
         .logged = notPostedPlain},
        {.label = "caret: unsupported goes on as plain text",
         .rule = "caret",
         .outcome = Outcome::unsupported,
         .logged = notPostedPlain},
        {.label = "caret: not posted after focus left",
         .rule = "caret",
         .outcome = Outcome::notPosted,
         .focused = false,
         .logged = "Native live typing paused: focus left the original field before a paragraph",
         .pausedAfter = true},
        {.label = "caret: not posted during a pause",
         .rule = "caret",
         .outcome = Outcome::notPosted,
         .paused = true,
         .pausedAfter = true},
        {.label = "proof: inserted", .rule = "proof", .outcome = Outcome::inserted},
        {.label = "proof: inserted after the person typed",
         .rule = "proof",
         .outcome = Outcome::inserted,
         .personTyped = true,
         .stop = changed},
        {.label = "proof: inserted after focus left",
         .rule = "proof",
         .outcome = Outcome::inserted,
         .focused = false,
         .stop = changed},
        {.label = "proof: inserted during a pause",
         .rule = "proof",
         .outcome = Outcome::inserted,
         .paused = true,
         .stop = changed,
         .pausedAfter = true},
        {.label = "proof: not posted",
         .rule = "proof",
         .outcome = Outcome::notPosted,
         .stop = "multiline paste refused before posting in the original field"},
        {.label = "proof: unverified",
         .rule = "proof",
         .outcome = Outcome::unverified,
         .stop = "multiline paste was not verified in the original field"},
        {.label = "proof: unsupported goes on as plain text",
         .rule = "proof",
         .outcome = Outcome::unsupported,
         .logged = unsupportedPlain},
        {.label = "verified: unsupported",
         .rule = "caret",
         .outcome = Outcome::unsupported,
         .verified = true,
         .stop = "verified batch unavailable; no unverified Unicode fallback"},
        {.label = "verified: not posted",
         .rule = "caret",
         .outcome = Outcome::notPosted,
         .verified = true,
         .logged = "Native live typing paused: the original field refused an unsent live clipboard batch",
         .pausedAfter = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set before the receipt is made, so the rule is in place for all that the receipt does.
        ASSERT_TRUE(
            platform::Defaults::standard().set(NativeLiveTypingDeliveryRules::ruleKey, std::string(c.rule)));
        // A new field for each case, so that the value, focus and pasted batches of the last one
        // do not carry over.
        field = std::make_shared<testing::LiveTypingField>();
        field->verifiedDelivery = c.verified;
        auto receipt = arm();
        receipt->receiveHypothesis("ab\ncd", false);
        receipt->flushQueued();
        // The line break sends what follows "ab" out as a batch. Its callback now waits in
        // pendingPaste, and the receipt learns the outcome only when that is called.
        ASSERT_TRUE(field->pendingPaste) << "the batch is out";
        // Read from the field, so the test does not depend on how much of the text after "ab" went
        // into the batch.
        const std::string batch = field->pasted.back();
        // The pause has to begin while the batch is out, so that the outcome reaches a receipt
        // already paused.
        if (c.paused) {
            receipt->pause("mouse focus transition", true);
        }
        field->focused = c.focused;
        // The key is noted in the shared switcher and leaves the field's value alone, so the stop
        // under proof does not come from changed text.
        if (c.personTyped) {
            LayoutSwitcher::shared().noteTypedKey();
        }
        // Only an inserted batch reaches the value. An unverified one stays absent, yet the caret
        // rule goes on as if it were there.
        if (c.outcome == Outcome::inserted) {
            field->value += batch;
        }
        // Counted right before the outcome arrives, so lines from earlier cases and from the pause
        // above are left out.
        const auto before = logLines().size();
        // Empties pendingPaste before the call, so a new paste started from within the callback is
        // not wiped out afterwards.
        std::exchange(field->pendingPaste, nullptr)(c.outcome);
        const auto lines = logLines();
        const std::vector<std::string> after(lines.begin() + static_cast<std::ptrdiff_t>(before),
                                             lines.end());
        EXPECT_EQ(receipt->stopReason(), c.stop);
        if (c.logged) {
            EXPECT_TRUE(std::ranges::any_of(after, [&](const auto& l) { return l.starts_with(*c.logged); }))
                << *c.logged;
        }
        // A case with no logged text differs from both lines, so neither may appear; a fallback to
        // plain text must not happen unnoticed.
        for (const auto& plain : {notPostedPlain, unsupportedPlain}) {
            if (c.logged != plain) {
                EXPECT_FALSE(std::ranges::any_of(after, [&](const auto& l) { return l == plain; })) << plain;
            }
        }
        EXPECT_EQ(receipt->isPaused(), c.pausedAfter);
        // The checks below are about typing on from what was written, which does not apply to a
        // stopped receipt.
        if (c.stop) {
            continue;
        }
        // What was written stays the start of what is to be written, so typing goes on from it.
        EXPECT_FALSE(receipt->accumulator().isInvalid);
        EXPECT_TRUE(receipt->accumulator().delivered.starts_with(receipt->typed()))
            << receipt->accumulator().delivered << " after " << receipt->typed();
        // An unverified batch counts only where the target does not insist on verified ones. The
        // comparison is by beginning, since more text may already follow the batch.
        if (c.outcome == Outcome::inserted || (c.outcome == Outcome::unverified && !c.verified)) {
            EXPECT_TRUE(receipt->typed().starts_with("ab" + batch)) << "the batch counts as written";
        }
    }
}

} // namespace
} // namespace marlet
