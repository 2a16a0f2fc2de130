// The accessibility route of the polish key against the launched app and the stand-in editor, with a
// compose stage's corrector: what it reads, what it leaves alone, and the write ladder.
#include "polish/PolishAX.hpp"

#include "platform/foundation/Environment.hpp"
#include "polish/tests/PolishStageTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class PolishAXTest : public marlet::testing::PolishStageTest {
protected:
    std::vector<std::string> takeSent() {
        std::vector<std::string> texts = sentTexts();
        forgetSent();
        return texts;
    }
    // The field holds `value` with the caret at UTF-16 `caret`; the polish runs to its end.
    void polishAt(const std::string& value, std::int64_t caret,
                  const std::function<void(platform::TextField&)>& script = {}) {
        editor->modify([&] {
            field->setValue(value);
            field->select({caret, 0});
            if (script) {
                script(*field);
            }
        });
        clock.runUntilIdle();
        markLog();
        tapPolishKey();
        for (int step = 0; step < 200 && (step < 40 || switcher.isCorrecting); ++step) {
            clock.advance(0.01);
        }
    }

};

TEST_F(PolishAXTest, AFieldThatShowsOnlyItsPlaceholderOrIsEmptyAroundTheCaretGetsNoRequest) {
    launchForPolish();
    polishAt("Напишите сообщение", 0, [](platform::TextField& f) { f.setPlaceholder("Напишите сообщение"); });
    EXPECT_THAT(polishLines(), Contains("polish/ax: nothing to fix - the field shows only its placeholder [TextEdit]"));
    EXPECT_THAT(takeSent(), IsEmpty());
    EXPECT_EQ(field->value(), "Напишите сообщение");
    EXPECT_FALSE(switcher.isCorrecting);

    // A long field is never taken for its placeholder.
    const std::string longText(201, 'a');
    polishAt(longText, 0, [&](platform::TextField& f) { f.setPlaceholder(longText); });
    EXPECT_THAT(takeSent(), ElementsAre(longText));
    clock.advance(1.0);

    struct Row {
        std::string value;
        std::int64_t caret;
        std::string reason;
    };
    for (const Row& row : {Row{"первая\n\nтретья", 7, "paragraph around the caret is empty"},
                           Row{"первая\n   \nтретья", 8, "paragraph is only spaces"}}) {
        polishAt(row.value, row.caret, [](platform::TextField& f) { f.setPlaceholder(std::nullopt); });
        EXPECT_THAT(polishLines(), Contains("polish/ax: transport unusable — " + row.reason + " [TextEdit]"));
        EXPECT_THAT(polishLines(), Contains("polish: AX transport unusable — going through the clipboard"));
        EXPECT_THAT(takeSent(), IsEmpty()) << row.reason;
        EXPECT_EQ(field->value(), row.value);
        EXPECT_FALSE(switcher.isCorrecting);
    }
}

TEST_F(PolishAXTest, AParagraphPolishedOnceIsNotSentAgain) {
    launchForPolish();
    polishAt(std::string(written), 27);
    ASSERT_EQ(field->value(), "привет, как дела ещё раз шёл");
    ASSERT_THAT(takeSent(), ElementsAre(std::string(written)));
    polishAt(field->value(), 10);
    EXPECT_THAT(polishLines(), Contains("polish/ax: current paragraph is already polished — no-op"));
    EXPECT_THAT(takeSent(), IsEmpty());
}

TEST_F(PolishAXTest, WithKeysFirstOffAFieldWhoseSelectedTextCannotBeSetIsNotWrittenWhole) {
    platform::Environment::current().set(std::string(PolishAX::keysFirstVariable), "0");
    launchForPolish();
    // The narrow write refuses, so the correction is typed as keys.
    polishAt(std::string(written), 27, [](platform::TextField& f) { f.setSettable("AXSelectedText", false); });
    EXPECT_EQ(field->value(), "привет, как дела ещё раз шёл");
    EXPECT_THAT(polishLines(), Contains("polish/ax: [27 chars, 6 words: привет как дела еще раз шол] -> [28 "
                                        "chars, 6 words: привет, как дела ещё раз шёл] (range 0+27)"));
    EXPECT_THAT(polishLines(), Not(Contains(StartsWith("polish/ax: verified selection pasted"))));

    // With the caret inside the paragraph nothing is typed; the selection cannot be made either, so
    // the clipboard route takes over.
    answer = "привет, как дела ещё раз шёл א";
    polishAt("привет как дела еще раз шол א", 10, [](platform::TextField& f) { f.setWritesIgnored(true); });
    EXPECT_THAT(polishLines(), Contains("polish/ax: neither narrow write nor synthetic input worked — falling back to clipboard"));
}

TEST_F(PolishAXTest, ASelectionThatCannotBeMadeLeavesTheFieldAndShowsTheNote) {
    launchForPolish();
    answer = "привет, как дела ещё раз шёл א";
    // Ignored range writes leave keys, and keys refuse right-to-left text.
    polishAt("привет как дела еще раз шол א", 29, [](platform::TextField& f) { f.setWritesIgnored(true); });
    EXPECT_THAT(polishLines(),
                Contains("polish/ax: selection did not set — not applying the correction, not going down the ladder"));
    EXPECT_THAT(polishLines(), Contains("polish/card: reason shown"));
    EXPECT_EQ(field->value(), "привет как дела еще раз шол א");
    EXPECT_FALSE(switcher.isCorrecting);
}

} // namespace
} // namespace marlet
