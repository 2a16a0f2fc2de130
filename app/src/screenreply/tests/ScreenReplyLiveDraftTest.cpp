/*
 * Checks how a streamed reply is written into a field piece by piece and how that ends: delivered,
 * unavailable, or a preview that tells whether a piece was already pasted. The first test covers
 * the rule that cuts the pieces. The others drive a draft through update, finish and stop against
 * a fake field whose answers arrive on the main queue, so queued work has to be drained with
 * settle before its pastes or outcome can be seen. Changing the field between steps plays the part
 * of an interruption.
 */
#include "screenreply/ScreenReplyLiveDraft.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Outcome = ScreenReplyDraftOutcome;

TEST(ScreenReplyLiveDraftChunks, PiecesAreCutBeforeTheLastWhitespaceAndAFinalRestGoesWhole) {
    const std::string letters200(200, 'x');
    struct Case {
        std::string desired, written;
        bool isFinal;
        std::optional<std::string> piece;
    };
    // The cut is made in what follows the written text. In "Hello world, th" the last whitespace
    // is at index 12, so 12 characters go and "th" waits, as the word may still grow. Next, " this
    // is" has its last whitespace at 5, giving " this" with its leading space kept. Without
    // whitespace nothing goes until 160 characters are there or the reply is final. Text that does
    // not begin with what was written gives no piece, even when final.
    const Case cases[] = {
        {"Hello world, th", "", false, "Hello world,"},
        {"Hello world, this is", "Hello world,", false, " this"},
        {letters200, "", false, std::string(160, 'x')},
        {"Hello", "", false, std::nullopt},
        {"Hello", "", true, "Hello"},
        {"Hello", "Hello", true, std::nullopt},
        {"Other", "Hello", true, std::nullopt},
        {" leading", "", false, std::nullopt}, // whitespace at index 0 is never a cut
        {"строка\nдругая", "", false, "строка"},
        {std::string(159, 'y') + " " + std::string(10, 'z'), "", false, std::string(159, 'y')},
        {std::string(160, 'y') + " z", "", false, std::string(160, 'y')}, // the cut looks at 160 only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenReplyLiveDraft::nextChunk(c.desired, c.written, c.isFinal), c.piece)
            << c.desired.substr(0, 20) << " | " << c.written;
    }
}

// A field the draft writes through, answering on the main queue as a real target does.
class FakeField : public ScreenReplyDraftTransport {
public:
    bool current = true;
    bool armAnswer = true;
    // Holds what a reader of the field would see. A test may alter it directly, and such an edit
    // leaves no entry in pastes.
    std::string field;
    std::vector<std::string> pastes;
    int proofs = 0;
    // Unlike current, which tests switch, this goes one way: invalidate clears it and nothing sets
    // it again.
    bool valid = true;

    bool isCurrent() const override { return valid && current; }
    void arm(Answer completion) override { later(std::move(completion), armAnswer && isCurrent()); }
    void prove(const std::string& text, Answer completion) override {
        // Counts each request, including those that will be answered with false.
        ++proofs;
        // The whole field must equal the expected text, so a single added character makes the
        // proof fail.
        later(std::move(completion), isCurrent() && field == text);
    }
    void paste(const std::string& text, Answer completion) override {
        // A refused paste changes neither the field nor the record, and its answer still goes
        // through the queue.
        if (!isCurrent()) {
            return later(std::move(completion), false);
        }
        pastes.push_back(text);
        field += text;
        later(std::move(completion), true);
    }
    void invalidate() override { valid = false; }

private:
    // The answer is fixed when the request is made and only delivered later, so a change to the
    // field in between does not affect it. No request calls back before it returns, which lets a
    // test act, or stop the draft, while an answer is pending.
    static void later(Answer completion, bool answer) {
        platform::DispatchQueue::main().async(
            [completion = std::move(completion), answer] { completion(answer); });
    }
};

// The members are public because the interruption table reaches them through a reference to this
// class, which protected access would refuse even to a derived test.
class ScreenReplyLiveDraftTest : public testing::AppTest {
public:
    std::shared_ptr<FakeField> field = std::make_shared<FakeField>();
    // The initializer uses field, so field has to stay declared above it.
    std::shared_ptr<ScreenReplyLiveDraft> draft = ScreenReplyLiveDraft::make(
        field, [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); });
    std::optional<Outcome> outcome;

    // A block put at the end of the main queue runs after what was queued before it, but each
    // answer may queue a further step. The drain is therefore repeated, 51 times in all, to let a
    // chain of pastes and proofs run out.
    void settle() {
        bool drained = false;
        platform::DispatchQueue::main().async([&] { drained = true; });
        ASSERT_TRUE(testing::runMainUntil([&] { return drained; }));
        for (int round = 0; round < 50; ++round) {
            drained = false;
            platform::DispatchQueue::main().async([&] { drained = true; });
            ASSERT_TRUE(testing::runMainUntil([&] { return drained; }));
        }
    }
    void finish(const std::string& reply, bool canComplete = true) {
        draft->finish(reply, canComplete, [this](Outcome o) {
            // Catches a second completion, which would otherwise just overwrite the first.
            EXPECT_FALSE(outcome) << "the outcome comes once";
            outcome = o;
        });
        settle();
    }
};

TEST_F(ScreenReplyLiveDraftTest, AStreamedReplyLandsPieceByPieceAndIsDelivered) {
    // Here the queue is drained before any text arrives; other tests update at once, so both
    // starting orders are covered.
    settle();
    draft->update("Hello world, th");
    settle();
    draft->update("Hello world, this is");
    settle();
    EXPECT_EQ(field->pastes, (std::vector<std::string>{"Hello world,", " this"}));
    finish("Hello world, this is the end");
    EXPECT_EQ(field->pastes, (std::vector<std::string>{"Hello world,", " this", " is the end"}));
    EXPECT_EQ(outcome, Outcome::delivered());
    EXPECT_EQ(logLinesStarting("Screen reply draft: first confirmed text in ").size(), 1u);
    // The logged lengths are running totals: 12 for "Hello world,", 5 more for " this" and 11 more
    // for " is the end" make 28.
    EXPECT_EQ(logLinesStarting("Screen reply draft: confirmed UTF16="),
              (std::vector<std::string>{"Screen reply draft: confirmed UTF16=12",
                                        "Screen reply draft: confirmed UTF16=17",
                                        "Screen reply draft: confirmed UTF16=28"}));
}

TEST_F(ScreenReplyLiveDraftTest, ASingleStreamedWordWaitsForTheFinalReply) {
    draft->update("Привет");
    settle();
    EXPECT_TRUE(field->pastes.empty());
    finish("Привет");
    EXPECT_EQ(field->pastes, std::vector<std::string>{"Привет"});
    EXPECT_EQ(outcome, Outcome::delivered());
    // Six UTF-16 units, although the word takes twelve bytes in UTF-8.
    EXPECT_EQ(logCount("Screen reply draft: confirmed UTF16=6"), 1);
}

TEST_F(ScreenReplyLiveDraftTest, AFinalReplyAlreadyWrittenNeedsOneProofAndNoPaste) {
    // The trailing space allows the cut at index 9, so the piece already equals the coming final
    // reply.
    draft->update("Done here ");
    settle();
    ASSERT_EQ(field->pastes, std::vector<std::string>{"Done here"});
    // Earlier steps made proofs too, so only the increase is checked.
    const int before = field->proofs;
    finish("Done here");
    EXPECT_EQ(field->pastes.size(), 1u);
    EXPECT_EQ(field->proofs, before + 1);
    EXPECT_EQ(outcome, Outcome::delivered());
}

TEST_F(ScreenReplyLiveDraftTest, EachInterruptionEndsInThePreviewTellingWhetherAPieceWasPasted) {
    struct Case {
        const char* name;
        std::function<void(ScreenReplyLiveDraftTest&)> interrupt;
        std::string finalReply;
        bool canComplete;
        Outcome outcome;
    };
    // Each row starts with "Hello world," already pasted, so each expects preview(true): text has
    // been left in the field. The first three interrupt the stream, the last three are decided by
    // what is given to finish.
    const std::vector<Case> cases{
        {"the stream rewrote its text", [](auto& t) { t.draft->update("Goodbye all"); }, "Goodbye all", true,
         Outcome::preview(true)},
        {"the person edited the field",
         [](auto& t) {
             // The edit bypasses paste, so the next proof compares "Hello world," with "Hello
             // world,!" and fails.
             t.field->field += "!";
             // The trailing space matters: it makes " and more" ready to be pasted, so the absence
             // of a second paste is due to the interruption and not to a lack of text.
             t.draft->update("Hello world, and more ");
         },
         "Hello world, and more", true, Outcome::preview(true)},
        {"the target moved on",
         [](auto& t) {
             t.field->current = false;
             t.draft->update("Hello world, and more ");
         },
         "Hello world, and more", true, Outcome::preview(true)},
        {"the reply may not complete", [](auto&) {}, "Hello world, and more", false, Outcome::preview(true)},
        {"the reply is only whitespace", [](auto&) {}, " \n ", true, Outcome::preview(true)},
        {"the reply does not extend what was written", [](auto&) {}, "Bye", true, Outcome::preview(true)},
    };
    for (const auto& c : cases) {
        // A fresh field and draft for each row, since an ended draft and its text would carry
        // over.
        field = std::make_shared<FakeField>();
        draft = ScreenReplyLiveDraft::make(field, [](std::function<void()> work) {
            platform::DispatchQueue::main().async(std::move(work));
        });
        outcome.reset();
        draft->update("Hello world, th");
        settle();
        ASSERT_EQ(field->pastes.size(), 1u) << c.name;
        c.interrupt(*this);
        settle();
        finish(c.finalReply, c.canComplete);
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_EQ(field->pastes.size(), 1u) << c.name << ": nothing more is written";
    }
}

TEST_F(ScreenReplyLiveDraftTest, AFieldThatIsNotEmptyIsNeverWritten) {
    field = std::make_shared<FakeField>();
    // Set before the draft is made, so the refusal is in place whenever it asks to arm. The
    // outcome is then unavailable, not a preview.
    field->armAnswer = false;
    draft = ScreenReplyLiveDraft::make(field);
    draft->update("Hello world, th");
    settle();
    finish("Hello world, the end");
    EXPECT_EQ(outcome, Outcome::unavailable());
    EXPECT_TRUE(field->pastes.empty());
}

TEST_F(ScreenReplyLiveDraftTest, ARewriteBeforeAnyPieceEndsWithoutPartial) {
    draft->update("Hello");
    settle();
    // "Hello" has no whitespace and was never pasted, yet "Bye" does not extend it, so the draft
    // gives up and even a final "Bye" goes to the preview.
    draft->update("Bye");
    settle();
    finish("Bye");
    EXPECT_EQ(outcome, Outcome::preview(false));
    EXPECT_FALSE(draft->attempted());
}

TEST_F(ScreenReplyLiveDraftTest, AStoppedDraftIgnoresLateAnswersAndAnswersAFinishAtOnce) {
    draft->update("Hello world, th");
    // Stopped before the queue is drained, so answers still under way arrive afterwards and must
    // not lead to a paste.
    draft->stop();
    settle();
    EXPECT_TRUE(field->pastes.empty());
    bool called = false;
    draft->finish("Hello world, the end", true, [&](Outcome o) {
        called = true;
        EXPECT_EQ(o, Outcome::preview(false));
    });
    // Checked without settle: a draft stopped earlier has to complete inside the finish call
    // itself.
    EXPECT_TRUE(called) << "at once";

    field = std::make_shared<FakeField>();
    draft = ScreenReplyLiveDraft::make(field);
    settle();
    // The reverse order: finish is still waiting for an answer when stop comes, and then its
    // completion must never run.
    draft->finish("Hello there", true,
                  [&](Outcome) { ADD_FAILURE() << "a stopped draft drops its completion"; });
    draft->stop();
    settle();
    EXPECT_TRUE(field->pastes.empty()) << "the base proof answered after the stop";
}

} // namespace
} // namespace marlet
