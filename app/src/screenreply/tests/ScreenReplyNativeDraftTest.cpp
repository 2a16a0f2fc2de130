// The live draft on its own transport, writing into the stand-in editor through the clipboard route.
#include "platform/desktop/StandInApps.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Text.hpp"
#include "screenreply/ScreenReplyLiveDraft.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using Outcome = ScreenReplyDraftOutcome;

class ScreenReplyNativeDraftTest : public testing::AppTest {
protected:
    // The clock is run until idle after the launch, so work queued by opening the editor is
    // finished before a test starts a draft.
    ScreenReplyNativeDraftTest() {
        editor = platform::StandInApps::launchTextEditor(desktop.workspace());
        clock.runUntilIdle();
    }
    // The person's input as the taps count it: a key press moves it on.
    ScreenReplyDraftEnvironment environment() {
        auto live = ScreenReplyDraftEnvironment::live();
        // The lambda reads the member on each call, so a test can change the count after the draft
        // has started. It holds the fixture by pointer and must not be called once the fixture is
        // gone.
        live.physicalInputEpoch = [this] { return epoch; };
        return live;
    }
    // The manual clock in steps of 0.01 s until `done` holds; the field's reads on the draft's own
    // queue finish within each step.
    bool settle(const std::function<bool()>& done, double clockSeconds = 10) {
        // The limit is in manual clock seconds, not real time. Some callers pass a condition that
        // may fail to come true and ignore the result, using this just to let time pass.
        return marlet::testing::advanceClockUntil(clock, done, {0.01, clockSeconds});
    }
    std::string fieldText() const { return editor->fieldValue(); }
    // Numbered words make every stretch of the text different, so a lost, repeated or swapped
    // piece shows in a comparison. words(3) gives "слово0 слово1 слово2".
    static std::string words(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += (i ? " " : "") + std::string("слово") + std::to_string(i);
        }
        return text;
    }

    std::shared_ptr<platform::StandInApp> editor;
    // An empty value stands for taps that give no count, which is a different case from a count
    // that has changed.
    std::optional<std::int64_t> epoch = 7;
    std::optional<Outcome> outcome;
};

TEST_F(ScreenReplyNativeDraftTest, AStreamedReplyIsWrittenInProvedPiecesOfAtMost160Characters) {
    auto draft = ScreenReplyLiveDraft::start(editor->pid(), environment());
    // Updates begin after the field has been read and found empty, so the pieces measured below
    // come from an armed draft.
    ASSERT_TRUE(settle([] { return logCount("Screen reply draft: empty readable field armed=true") == 1; }));
    const std::string reply = words(60) + ".";
    std::vector<std::string> seen;
    // The cuts count bytes: 40 bytes of this text are about 25 characters, since each Cyrillic
    // letter takes two. The reply has 470 characters in 770 bytes, so it cannot fit into fewer
    // than three pieces of 160.
    for (std::size_t cut = 40; cut < reply.size(); cut += 40) {
        // A cut inside a character would not be a text the stream sends.
        while ((static_cast<unsigned char>(reply[cut]) & 0xC0) == 0x80) {
            ++cut;
        }
        // An update carries the whole reply so far, not just the part added since the last one.
        draft->update(reply.substr(0, cut));
        // The result is ignored because an update need not bring a write within half a second. The
        // check is repeated below so that `seen` holds neither empty texts nor the same text twice
        // in a row.
        settle([&] { return !fieldText().empty() && (seen.empty() || fieldText() != seen.back()); }, 0.5);
        if (seen.empty() || fieldText() != seen.back()) {
            seen.push_back(fieldText());
        }
    }
    draft->finish(reply, true, [&](Outcome o) { outcome = o; });
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, Outcome::delivered());
    EXPECT_EQ(fieldText(), reply);
    // Each text seen is a prefix of the reply, so the difference between two neighbouring counts
    // is what was added between them. The limit is in graphemes: 160 Cyrillic letters would be 320
    // bytes.
    std::size_t previous = 0;
    for (const auto& text : seen) {
        ASSERT_TRUE(reply.starts_with(text)) << text;
        EXPECT_LE(platform::Text::graphemeCount(text) - previous, 160u) << text;
        previous = platform::Text::graphemeCount(text);
    }
    EXPECT_GE(seen.size(), 3u) << "the reply grows in place while it streams";
    const auto confirmed = logLinesStarting("Screen reply draft: confirmed UTF16=");
    ASSERT_FALSE(confirmed.empty());
    // The log counts UTF-16 units. This reply has 470 of them, one for each character, against 770
    // bytes, so a byte count would fail here.
    EXPECT_EQ(confirmed.back(), "Screen reply draft: confirmed UTF16=" +
                                    std::to_string(platform::Text::utf16Length(reply)));
    EXPECT_EQ(logLinesStarting("Screen reply draft: first confirmed text in ").size(), 1u);
}

TEST_F(ScreenReplyNativeDraftTest, AKeyThePersonPressesStopsTheDraftWithinATenthOfASecond) {
    auto draft = ScreenReplyLiveDraft::start(editor->pid(), environment());
    ASSERT_TRUE(settle([] { return logCount("Screen reply draft: empty readable field armed=true") == 1; }));
    draft->update("Первая часть ответа, ");
    // The update ends in a space and the field does not: the trailing space is held back until
    // more text follows it.
    ASSERT_TRUE(settle([&] { return fieldText() == "Первая часть ответа,"; }));
    // The person types; the count then reads as before, so only the 0.1 s watch can have seen it.
    *epoch += 1;
    clock.advance(0.1);
    *epoch -= 1;
    draft->update("Первая часть ответа, и вторая часть ответа ");
    // The condition never holds, so this runs the clock for a full second and gives a draft that
    // is still alive time to write.
    settle([] { return false; }, 1);
    EXPECT_EQ(fieldText(), "Первая часть ответа,") << "nothing more is written";
    draft->finish("Первая часть ответа, и вторая часть ответа.", true, [&](Outcome o) { outcome = o; });
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
    // A stopped draft still answers `finish`. Here part of the reply had reached the field; the
    // last draft of the next test, which wrote nothing, ends in preview(false).
    EXPECT_EQ(*outcome, Outcome::preview(true));
}

TEST_F(ScreenReplyNativeDraftTest, AFieldThatIsNotEmptyOrATargetNotInFrontIsNeverWritten) {
    editor->modify([&] { editor->focusedField()->setValue("уже есть текст"); });
    auto draft = ScreenReplyLiveDraft::start(editor->pid(), environment());
    ASSERT_TRUE(settle([] { return logCount("Screen reply draft: empty readable field armed=false") == 1; }));
    draft->finish("Ответ.", true, [&](Outcome o) { outcome = o; });
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, Outcome::unavailable());
    EXPECT_EQ(fieldText(), "уже есть текст");

    // A field slower to answer than its 0.15 s is not one to write into.
    editor->modify([&] {
        editor->focusedField()->setValue("");
        editor->focusedField()->setLatency(0.2);
    });
    // The first draft's outcome would otherwise end a later wait for has_value() at once.
    outcome.reset();
    auto slow = ScreenReplyLiveDraft::start(editor->pid(), environment());
    // The log is kept through the whole test, so the second refusal brings the count to 2. The
    // field is empty this time, which leaves its 0.2 s latency as the reason.
    ASSERT_TRUE(settle([] { return logCount("Screen reply draft: empty readable field armed=false") == 2; }));
    editor->modify([&] { editor->focusedField()->setLatency(0); });
    slow->stop();

    // Without the taps' epoch the target is never current: nothing is armed, nothing written.
    editor->modify([&] { editor->focusedField()->setValue(""); });
    epoch.reset();
    outcome.reset();
    auto blind = ScreenReplyLiveDraft::start(editor->pid(), environment());
    blind->finish("Ответ.", true, [&](Outcome o) { outcome = o; });
    ASSERT_TRUE(settle([&] { return outcome.has_value(); }));
    // A target that is not current gives a preview, while the field with text in it above gave
    // unavailable.
    EXPECT_EQ(*outcome, Outcome::preview(false));
    EXPECT_EQ(fieldText(), "");
}

TEST_F(ScreenReplyNativeDraftTest, TheFieldProofWantsTheExactTextWithTheCaretAtItsEnd) {
    auto field = editor->focusedField();
    const auto element = platform::AXElement::of(field);
    struct Case {
        std::string value;
        // The caret is in UTF-16 units: "Привет 👋" is 6 letters, a space and 2 units for the
        // emoji, so its end is 9 and 7 lies just before the emoji.
        std::int64_t caret;
        std::string text;
        bool matches;
    };
    const Case cases[] = {
        {"", 0, "", true},
        {"Привет 👋", 9, "Привет 👋", true},
        {"Привет 👋", 7, "Привет 👋", false}, // the caret before the last character
        {"Привет", 6, "Привет!", false},
        {"Привет!", 7, "Привет", false},
        {"Привeт", 6, "Привет", false}, // a Latin e
    };
    for (const auto& c : cases) {
        editor->modify([&] {
            field->setValue(c.value);
            // A selection of length zero is a plain caret.
            field->select({c.caret, 0});
        });
        EXPECT_EQ(ScreenReplyDraftFieldProof::matches(element, c.text), c.matches) << c.value << " | " << c.caret;
    }

    std::vector<std::string> asked;
    // The fakes note when they are called, so the test can check the order of the questions as
    // well as the answer.
    auto read = [&](bool answer) {
        return [&asked, answer] {
            asked.push_back("read");
            return answer;
        };
    };
    auto focus = [&](bool answer) {
        return [&asked, answer] {
            asked.push_back("focus");
            return answer;
        };
    };
    double now = 0.39;
    auto clockNow = [&] { return now; };
    EXPECT_TRUE(ScreenReplyDraftFieldProof::accepts(read(true), focus(true), clockNow, 0));
    // The age is measured from the start time 0 passed as the last argument. 0.39 s is accepted
    // and exactly 0.4 s is not, so the limit itself is already too old.
    now = 0.4;
    EXPECT_FALSE(ScreenReplyDraftFieldProof::accepts(read(true), focus(true), clockNow, 0)) << "0.4 s is too old";
    asked.clear();
    EXPECT_FALSE(ScreenReplyDraftFieldProof::accepts(read(false), focus(true), clockNow, 0));
    EXPECT_EQ(asked, (std::vector<std::string>{"read"})) << "the focus is not asked after a failed read";
}

} // namespace
} // namespace marlet
