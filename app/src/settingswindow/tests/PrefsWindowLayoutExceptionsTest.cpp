#include "layout/LayoutWordData.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using Kind = LayoutWordExclusionOutcome::Kind;
using Outcomes = std::vector<LayoutWordExclusionOutcome>;

class PrefsWindowLayoutExceptionsTest : public testing::PrefsWindowTest {
protected:
    PrefsWindowLayoutExceptionsTest() { language("ru"); }
    PrefsState& model() { return controller->state(); }
    // Returns what the field holds after the add: the words turned away, or an empty string when
    // nothing is left to correct.
    std::string add(std::string input) {
        model().layoutWordInput.set(std::move(input));
        controller->addWordExclusion();
        return model().layoutWordInput.get();
    }
    void launch(std::string id, std::string name) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = id;
        profile.localizedName = name;
        profile.bundlePath = "/Applications/" + name + ".app";
        desktop.workspace().launch(std::move(profile), false);
    }
    // Other applications may be listed too, so those outside the tests' own identifier prefix are
    // left out. An entry reads like "com.example.code off".
    std::vector<std::string> listed(const std::vector<LayoutAppChoice>& apps) {
        std::vector<std::string> shown;
        for (const LayoutAppChoice& app : apps) {
            if (app.bundleID.starts_with("com.example.")) {
                shown.push_back(app.bundleID + " " + std::string(rawValue(app.mode)));
            }
        }
        return shown;
    }
    // Makes the least that the choice of an application needs here: a folder named .app with an
    // identifier in its Contents/Info.json.
    std::filesystem::path appBundle(const std::string& name, const std::string& id) {
        const auto path = home() / (name + ".app");
        std::filesystem::create_directories(path / "Contents");
        std::ofstream(path / "Contents/Info.json") << "{\"CFBundleIdentifier\": \"" << id << "\"}";
        return path;
    }
};

TEST_F(PrefsWindowLayoutExceptionsTest, TheRefusedWordsStayInTheFieldUnderTheLineThatExplainsThem) {
    // The two words part ways: qwerty is stored and leaves the field, while abc, with three
    // letters, is under the minimum of four and stays.
    EXPECT_EQ(add("qwerty abc"), "abc");
    EXPECT_THAT(model().layoutWordExclusions.get(), ElementsAre("qwerty"));
    EXPECT_EQ(
        model().layoutWordOutcome.get().resolved(),
        "«abc» короче четырёх букв. У коротких слов те же клавиши в другой раскладке почти всегда что-то "
        "значат. Защитить такое слово можно в «Мои слова» на «Диктовке».");
    EXPECT_EQ(model().layoutWordCount.get(), "Слов: 1 из 500.");
    EXPECT_EQ(logCount("word exceptions: added from Settings 1 of 2"), 1);

    // A marker text, so that the empty line below proves the add cleared it and did not merely
    // leave it empty.
    model().layoutWordOutcome.set(InterfaceText::verbatim("before"));
    EXPECT_EQ(add(" , "), " , ") << "no words: the field as typed";
    EXPECT_EQ(model().layoutWordOutcome.get().resolved(), "");
    // Still the one line from the first add: input without words logs nothing.
    EXPECT_EQ(logLinesStarting("word exceptions: ").size(), 1u);

    // Unlike a word that is too short, a built-in one leaves the field, since there is nothing for
    // the person to correct.
    EXPECT_EQ(add("json"), "") << "a built-in word is not kept";
    EXPECT_THAT(model().layoutWordOutcome.get().resolved(),
                ::testing::HasSubstr("«json» Marlet и так не трогает"));

    controller->removeWordExclusion("qwerty");
    EXPECT_TRUE(model().layoutWordExclusions.get().empty());
    EXPECT_EQ(model().layoutWordOutcome.get().resolved(), "");
    EXPECT_EQ(model().layoutWordCount.get(), "Слов: 0 из 500.");
}

TEST_F(PrefsWindowLayoutExceptionsTest, AFullListTurnsNewWordsAwayAndKeepsThemInTheField) {
    platform::Defaults::Array words;
    for (std::size_t i = 0; i < LayoutWordData::exceptionsLimit; ++i) {
        // The last two letters count in base 26, which keeps the words distinct: 0 gives wordaa,
        // 27 gives wordbb and 499 gives wordtf.
        words.push_back("word" + std::string(1, static_cast<char>('a' + i / 26 % 26)) +
                        static_cast<char>('a' + i % 26));
    }
    // Written straight to the defaults, so the list is full without going through the add and its
    // rules.
    ASSERT_TRUE(platform::Defaults::standard().set(std::string(LayoutWordData::EXC_KEY), words));
    EXPECT_EQ(add("overflowing"), "overflowing");
    EXPECT_THAT(model().layoutWordOutcome.get().resolved(), ::testing::StartsWith("В списке уже 500 слов."));
    EXPECT_EQ(model().layoutWordCount.get(), "Слов: 500 из 500.");
}

TEST_F(PrefsWindowLayoutExceptionsTest, TheExplanationIsTheFirstRuleThatAppliesInItsOrder) {
    struct Case {
        Outcomes outcomes;
        std::string key; // of the line shown; empty: no line
        std::vector<std::string> kept;
    };
    // The cases with two kinds set the order: a full list, a twin that is a word or a non-word
    // each wins over a lesser reason, whatever the order of the input. Words of the winning kind
    // are joined in one line. Added and built-in words are not kept for the field; the others are,
    // in input order. The last case has an empty non-word, which neither brings up its line nor is
    // kept.
    const Case cases[] = {
        {{{Kind::added, "qwerty"}}, "", {}},
        {{{Kind::tooShort, "abc"}, {Kind::twinIsAWord, "ghbdtn"}}, "«ghbdtn» не взяли", {"abc", "ghbdtn"}},
        {{{Kind::tooShort, "abc"}, {Kind::tooShort, "xyz"}}, "«abc, xyz» короче", {"abc", "xyz"}},
        {{{Kind::builtIn, "json"}, {Kind::listFull, "overflowing"}},
         "В списке уже 500 слов",
         {"overflowing"}},
        {{{Kind::notAWord, "x1y2"}, {Kind::builtIn, "json"}}, "«x1y2» не похоже", {"x1y2"}},
        {{{Kind::alreadyThere, "qwerty"}, {Kind::builtIn, "json"}}, "«json» Marlet", {"qwerty"}},
        {{{Kind::alreadyThere, "qwerty"}, {Kind::notAWord, ""}}, "«qwerty» уже в списке.", {"qwerty"}},
    };
    for (const Case& c : cases) {
        const std::string line = PrefsWindow::wordExclusionMessage(c.outcomes).resolved();
        // An empty key is a prefix of any line, so this comparison is what catches a line shown
        // where none is due.
        EXPECT_EQ(line.empty(), c.key.empty()) << line;
        EXPECT_TRUE(line.starts_with(c.key)) << line;
        EXPECT_EQ(PrefsWindow::refusedWords(c.outcomes), c.kept) << line;
    }
    const Outcomes mixed{
        {Kind::tooShort, "abc"}, {Kind::added, "b"}, {Kind::tooShort, "abc"}, {Kind::builtIn, "c"}};
    // Repeats stay and the order is that of the outcomes; other kinds are passed over.
    EXPECT_THAT(LayoutWordExclusionOutcome::words(mixed, Kind::tooShort), ElementsAre("abc", "abc"));
    EXPECT_TRUE(LayoutWordExclusionOutcome::words({}, Kind::builtIn).empty());
}

TEST_F(PrefsWindowLayoutExceptionsTest, AppModesMoveAppsBetweenTheCandidatesAndTheExceptions) {
    launch("com.example.code", "Code");
    launch("com.example.term", "Term");
    // The launches alone are not relied on to update the model; the refresh fills the lists from
    // the running apps.
    controller->refreshLayoutExclusions();
    // A candidate already shows off, the mode it gets once it is excluded.
    EXPECT_THAT(listed(model().layoutExclusionCandidates.get()),
                ElementsAre("com.example.code off", "com.example.term off"));

    controller->excludeApp("com.example.code");
    EXPECT_THAT(listed(model().layoutExcludedApps.get()), ElementsAre("com.example.code off"));
    EXPECT_THAT(listed(model().layoutExclusionCandidates.get()), ElementsAre("com.example.term off"));

    controller->setAppLayoutMode("com.example.code", LayoutAppMode::obvious);
    EXPECT_THAT(listed(model().layoutExcludedApps.get()), ElementsAre("com.example.code obvious"));
    EXPECT_EQ(logCount("layout/exclusions: mode obvious for com.example.code"), 1);

    // Including an app takes it out of the exceptions whatever its mode was, and it is a candidate
    // again with off, not with its former obvious.
    controller->includeApp("com.example.code");
    EXPECT_TRUE(listed(model().layoutExcludedApps.get()).empty()) << "an obvious app made normal leaves";
    EXPECT_THAT(listed(model().layoutExclusionCandidates.get()),
                ElementsAre("com.example.code off", "com.example.term off"));
    EXPECT_EQ(logLinesStarting("layout/exclusions: mode").size(), 1u) << "only the mode change logs";
}

TEST_F(PrefsWindowLayoutExceptionsTest, TheChosenApplicationIsExcludedAndAFolderOrACancelChangesNothing) {
    // The window has to be showing, since the panel is expected as a sheet on it.
    controller->show(V4Page::exclusions);
    auto& panels = desktop.openPanels();
    // The answer is scripted before the panel opens, and the clock is run until idle so that the
    // choice has been handled when the list is read. Nothing is reset between calls, so a wrongly
    // accepted choice would also show in the later results.
    const auto choose = [&](std::optional<std::filesystem::path> chosen) {
        panels.script(std::move(chosen));
        controller->chooseExcludedApp();
        clock.runUntilIdle();
        return listed(model().layoutExcludedApps.get());
    };
    EXPECT_TRUE(choose(std::nullopt).empty());
    EXPECT_TRUE(choose(home()).empty()) << "a folder";
    EXPECT_THAT(choose(appBundle("Figma", "com.example.figma")), ElementsAre("com.example.figma off"));
    const std::vector<platform::OpenPanels::Request> requests = panels.requests();
    // The cancelled and the refused choice opened a panel too, which makes three.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].options.title, "Выбрать приложение…");
    EXPECT_EQ(requests[0].options.prompt, "Добавить");
    EXPECT_EQ(requests[0].options.directory, "/Applications");
    EXPECT_EQ(requests[0].options.allowedContentTypes,
              std::vector<std::string>{"com.apple.application-bundle"});
    EXPECT_FALSE(requests[0].options.allowsMultipleSelection);
    EXPECT_FALSE(requests[0].options.canChooseDirectories);
    EXPECT_EQ(requests[0].sheetWindow, window().number()) << "a sheet on the settings window";
}

} // namespace
} // namespace marlet
