/*
 * Checks the improve page's two switches and its example sentence. Each switch is flipped on the
 * page and then read both where it is stored and in the model, so a page that shows one thing and
 * stores another fails. The example is checked by taking its styled runs out of the window's dump
 * and joining them into the sentence again.
 */
#include "platform/foundation/Defaults.hpp"
#include "polish/PolishSentenceCase.hpp"
#include "polish/PolishSetting.hpp"
#include "settingswindow/tests/V4PageFixture.hpp"

#include <gmock/gmock.h>
#include <regex>

namespace marlet {
namespace {

using ::testing::Contains;

class V4PagesImproveTest : public testing::V4PageTest {
protected:
    // An empty result means that no boolean is stored, which the tests keep apart from a stored
    // false.
    static std::optional<bool> storedCapitals() {
        return platform::Defaults::standard().boolValue(PolishSentenceCase::key);
    }
    static constexpr std::string_view capitals = "Capital at the start of a sentence";
};

TEST_F(V4PagesImproveTest, AFreshCapitalsSettingShowsOnAndTheFirstFlipWritesOff) {
    ASSERT_EQ(storedCapitals(), std::nullopt);
    auto host = page(&V4Pages::improve);
    // Nothing is stored yet and the page shows on, so the flip has to write false, the opposite of
    // what is shown.
    clickRowControl(*host, capitals);
    EXPECT_EQ(storedCapitals(), false);
    EXPECT_FALSE(model().polishSentenceCapitalsOn.get());
    EXPECT_THAT(logLines(), Contains("polish: sentence-start capital off (by the person in Settings)"));
    clickRowControl(*host, capitals);
    EXPECT_EQ(storedCapitals(), true) << "shown off, the flip writes on";

    // A window opened over a value of another type shows on too, so its first flip writes off.
    (void)platform::Defaults::standard().set(PolishSentenceCase::key, std::string("no"));
    // A new `PrefsState` is needed here, as the fixture's own was made before the string was
    // stored.
    EXPECT_TRUE(PrefsState().polishSentenceCapitalsOn.get());
}

TEST_F(V4PagesImproveTest, TheProofreadingSwitchTurnsOffWhatItShowedOnAfterTheMenuDid) {
    PolishSetting::setEnabled(true);
    // Brings the model in line with the setting just stored, so the page opens showing on.
    controller->refreshFeatureStates();
    auto host = page(&V4Pages::improve);
    PolishSetting::setEnabled(false); // the status menu, while the page shows on
    // The setting is already off while the page still shows on. The press has to go by what is
    // shown and leave it off; flipping the stored value would turn it on again.
    clickRowControl(*host, "Proofreading");
    EXPECT_FALSE(PolishSetting::isEnabled());
    EXPECT_FALSE(model().punctuationEnabled.get());
    clickRowControl(*host, "Proofreading");
    EXPECT_TRUE(PolishSetting::isEnabled());
}

// The example's fixes stand out as whole words, punctuation with them: each highlight is spaced out
// and starts and ends where a word does, so the row reads as the sentence, in either language.
TEST_F(V4PagesImproveTest, TheExampleHighlightsItsFixesAsWholeWords) {
    struct Case {
        const char* language;
        std::string sentence;
        std::vector<std::string> fixes;
    };
    const Case cases[] = {
        {"en",
         "Let’s talk tomorrow, if that works for you. I’ll send the link and the presentation.",
         {"Let’s", "tomorrow,", "you.", "I’ll", "presentation."}},
        {"ru",
         "Давай созвонимся завтра, если тебе удобно. Я пришлю ссылку и презентацию.",
         {"Давай", "завтра,", "удобно.", "Я", "презентацию."}},
    };
    for (const Case& c : cases) {
        language(c.language);
        auto host = page(&V4Pages::improve);
        // The runs as the dump writes them: a quoted text, then what the run sets itself.
        const std::string dump = host->dump();
        // Group 1 is the quoted text, in which a backslash keeps an escaped quote from ending it.
        // Group 2 is the settings after it, each with its leading space: "you." bg=#FFF kern=2
        // gives you. and then bg=#FFF kern=2 with a space before both. The searches for " bg=" and
        // " kern=2" rely on that space.
        const std::regex run("\"((?:[^\"\\\\]|\\\\.)*)\"((?: (?:fg|bg|kern)=\\S+)*)");
        // A zero-width space as a run of its own marks the example's line; the rest of that line
        // holds the runs.
        const auto line = dump.find("\"\u200B\"");
        ASSERT_NE(line, std::string::npos) << c.language << "\n" << dump;
        const std::string runs = dump.substr(line, dump.find('\n', line) - line);
        std::string shown;
        std::vector<std::string> fixes;
        for (auto it = std::sregex_iterator(runs.begin(), runs.end(), run); it != std::sregex_iterator();
             ++it) {
            const std::string text = (*it)[1];
            const std::string set = (*it)[2];
            // A zero-width run can have a background but holds no word, so it does not count as a
            // fix and is left out of `shown`.
            if (set.find(" bg=") != std::string::npos && text != "\u200B") {
                EXPECT_NE(set.find(" kern=2"), std::string::npos) << text << ": spaced out throughout";
                // `shown` holds the text before this run, so its last character tells whether a
                // word is still open.
                EXPECT_TRUE(shown.empty() || shown.back() == ' ') << text << " starts inside a word";
                fixes.push_back(text);
            } else if (!fixes.empty() && shown.ends_with(fixes.back())) {
                // `shown` still ends in the last fix, so this text follows it directly and must
                // open with a space.
                EXPECT_TRUE(text.starts_with(' ')) << fixes.back() << " ends inside a word";
            }
            shown += text == "\u200B" ? "" : text;
        }
        EXPECT_EQ(shown, c.sentence) << c.language;
        EXPECT_EQ(fixes, c.fixes) << c.language;
    }
}

TEST_F(V4PagesImproveTest, WithoutAControllerNeitherSwitchStoresOrLogs) {
    (void)platform::Defaults::standard().remove(PolishSentenceCase::key);
    // Both values are taken before the presses and compared after them, so the test does not
    // depend on the setting's default or on lines logged earlier.
    const bool polish = PolishSetting::isEnabled();
    const std::size_t logged = logLines().size();
    auto host = page(&V4Pages::improve, false);
    clickRowControl(*host, "Proofreading");
    clickRowControl(*host, capitals);
    EXPECT_EQ(storedCapitals(), std::nullopt);
    EXPECT_EQ(PolishSetting::isEnabled(), polish);
    EXPECT_EQ(logLines().size(), logged);
}

} // namespace
} // namespace marlet
