// Layout correction from the keyboard to the field: the app launched in this process on the stand-in
// desktop with its shipped layout models, keys pressed one at a time through the stand-in keyboard
// and the app's real input tap, and what lands in the stand-in text editor, the selected input
// source, the pasteboard and the log. Everything runs on the manual clock.

#include "layout/LayoutAppMode.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "tests/e2e/desk/LayoutDesk.hpp"

#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace marlet;
using marlet::testing::LayoutDesk;
using platform::InputSources;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

// Long enough for a correction's source to be asked for and arrive, and for its audit to read the
// field back.
constexpr double correctionSettles = 0.5;

// Cases 1 to 3 run with live conversion off (corrections at the word boundary) and on, the app's
// default (words flip while they are typed).
class LayoutEndToEndTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(desk.ready()) << "the switcher never loaded its models"; }
    void TearDown() override { expectIdle(); }

    bool live() const { return GetParam(); }

    std::vector<std::string> lines(std::string_view prefix) const {
        return desk.logSinceMarkStarting(prefix);
    }
    // The lines that say the switcher changed a word on its own.
    std::vector<std::string> conversionLines() const {
        auto found = lines("layout: corrected");
        for (auto& line : lines("layout: LIVE flip")) {
            found.push_back(std::move(line));
        }
        return found;
    }
    // Types the keys and lets what they caused settle.
    void typeAndSettle(std::string_view labels) {
        desk.type(labels);
        desk.clock.advance(correctionSettles);
    }
    // A new line of the editor, on `sourceID` as the person's own choice.
    void newLineOn(std::string_view sourceID) {
        desk.press("return");
        desk.selectSource(sourceID);
    }
    // `ghbdtn ` corrected and taken back with one Command-Z: after the space with live conversion
    // off, right after the mid-word flip with it on, the rest of the word typed after it.
    void correctAndUndo() {
        const std::string before = desk.editorText();
        if (live()) {
            desk.type("ghb");
            ASSERT_EQ(desk.editorText(), before + "при");
        } else {
            desk.type("ghbdtn ");
            ASSERT_EQ(desk.editorText(), before + "привет ");
        }
        desk.clock.advance(correctionSettles); // well within the 2 s
        ASSERT_TRUE(desk.press("cmd+z"));
        desk.clock.advance(correctionSettles);
        if (live()) {
            ASSERT_EQ(desk.editorText(), before + "ghb") << log();
            typeAndSettle("dtn ");
        }
        ASSERT_EQ(desk.editorText(), before + "ghbdtn ") << log();
    }
    void expectIdle() {
        EXPECT_FALSE(desk.switcher().isCorrecting);
        EXPECT_TRUE(desk.idle()) << "a selection is still pending";
        EXPECT_THAT(lines("⚠ watchdog"), IsEmpty());
    }
    std::string log() const { return desk.logTextSinceMark(); }

    LayoutDesk desk{GetParam()};
};

std::string liveName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "LiveOn" : "LiveOff";
}

INSTANTIATE_TEST_SUITE_P(LiveConversion, LayoutEndToEndTest, ::testing::Bool(), liveName);

TEST_P(LayoutEndToEndTest, AWordOnTheWrongLayoutIsReplacedAndTheSourceFollows) {
    desk.anotherAppCopies();
    const auto changeCount = desk.pasteboard().changeCount();
    const auto copied = desk.pasteboardContents();

    typeAndSettle("ghbdtn ");
    EXPECT_EQ(desk.editorText(), "привет ");
    EXPECT_EQ(desk.source(), InputSources::russianID);
    if (live()) {
        EXPECT_THAT(lines("layout: LIVE flip"), SizeIs(1)) << log();
    } else {
        const auto corrected = lines("layout: corrected");
        ASSERT_THAT(corrected, SizeIs(1)) << log();
        EXPECT_THAT(corrected.front(), HasSubstr("layout scheduled: waiting for exact receipt"));
    }
    EXPECT_THAT(conversionLines(), SizeIs(1)) << log();
    typeAndSettle("vbh ");
    EXPECT_EQ(desk.editorText(), "привет мир ") << "on the Russian source the keys land as they are";
    EXPECT_THAT(conversionLines(), SizeIs(1)) << log();

    newLineOn(InputSources::russianID);
    typeAndSettle("hello world ");
    EXPECT_EQ(desk.editorText(), "привет мир \nhello world ");
    EXPECT_EQ(desk.source(), InputSources::usID);

    EXPECT_THAT(lines("⚠ layout/audit"), IsEmpty()) << log();
    EXPECT_EQ(desk.pasteboard().changeCount(), changeCount) << "typed, the pasteboard is not borrowed";
    EXPECT_EQ(desk.pasteboardContents(), copied);
}

TEST_P(LayoutEndToEndTest, OneCommandZTakesTheCorrectionBack) {
    desk.anotherAppCopies();
    const auto copied = desk.pasteboardContents();
    correctAndUndo();
    EXPECT_EQ(desk.editorText(), "ghbdtn ") << "the editor's own undo would have left another text";
    EXPECT_EQ(desk.source(), InputSources::usID) << log();
    EXPECT_THAT(lines(live() ? "layout: disagreement -> [3 chars: ghb] (live flip undo)"
                             : "layout: disagreement -> [6 chars: ghbdtn] (gesture undo, en)"),
                SizeIs(1))
        << log();
    desk.clock.advance(5.0); // the pasteboard comes back from the undo's paste
    EXPECT_EQ(desk.pasteboardContents(), copied) << "the PNG and the string, byte for byte";
}

TEST_P(LayoutEndToEndTest, TheSecondUndoOfAWordArmsTheVetoAndTheThirdStaysAsTyped) {
    correctAndUndo();
    newLineOn(InputSources::usID);
    correctAndUndo();
    EXPECT_THAT(lines("layout: disagreement veto -> [6 chars: ghbdtn]"), SizeIs(1)) << log();
    newLineOn(InputSources::usID);
    desk.markLog();
    typeAndSettle("ghbdtn ");
    EXPECT_EQ(desk.editorText(), "ghbdtn \nghbdtn \nghbdtn ");
    EXPECT_THAT(conversionLines(), IsEmpty()) << log();
    EXPECT_EQ(desk.source(), InputSources::usID);
}

// No undo after a new line: the Command-Z is the editor's.
TEST_P(LayoutEndToEndTest, ACorrectionEndedByReturnIsLeftToTheEditorsOwnUndo) {
    desk.type("ghbdtn");
    desk.press("return");
    desk.clock.advance(correctionSettles);
    ASSERT_EQ(desk.editorText(), "привет\n");
    ASSERT_THAT(conversionLines(), SizeIs(1)) << log();
    EXPECT_FALSE(desk.switcher().lastCorrection);
    ASSERT_TRUE(desk.press("cmd+z"));
    desk.clock.advance(correctionSettles);
    EXPECT_THAT(lines("layout: disagreement"), IsEmpty()) << log();
    EXPECT_NE(desk.editorText(), "ghbdtn\n") << "the switcher took the correction back";
    EXPECT_NE(desk.editorText(), "привет\n") << "the editor's own undo never had the key";
}

// Rows the word evaluator keeps, typed key by key, each on a line of its own.
TEST_P(LayoutEndToEndTest, WhatIsRightOrNoWordIsLeftExactlyAsTyped) {
    struct Row {
        std::string_view keys;
        std::string_view sourceID;
        std::string_view shown;
    };
    const Row rows[] = {
        {"hello world ", InputSources::usID, "hello world "},
        {"the quick brown fox ", InputSources::usID, "the quick brown fox "},
        {"Anna and Peter ", InputSources::usID, "Anna and Peter "},
        {"json ", InputSources::usID, "json "},
        {"github ", InputSources::usID, "github "},
        {"git commit ", InputSources::usID, "git commit "},
        {"https://ghbdtn.ru ", InputSources::usID, "https://ghbdtn.ru "},
        {"x=1 ", InputSources::usID, "x=1 "},
        {"./run.sh ", InputSources::usID, "./run.sh "},
        {"~/bin ", InputSources::usID, "~/bin "},
        {"$HOME ", InputSources::usID, "$HOME "},
        {"ghbdtn vbh ", InputSources::russianID, "привет мир "},
        {"5 vky he, ", InputSources::russianID, "5 млн руб "},
        {"10 nsc ", InputSources::russianID, "10 тыс "},
    };
    bool first = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        if (!first) {
            desk.press("return");
        }
        first = false;
        desk.selectSource(row.sourceID);
        desk.markLog();
        const std::string before = desk.editorText();
        const auto selections = desk.desktop.inputSources().selections().size();
        typeAndSettle(row.keys);
        EXPECT_EQ(desk.editorText(), before + std::string(row.shown));
        EXPECT_THAT(conversionLines(), IsEmpty()) << log();
        EXPECT_EQ(desk.desktop.inputSources().selections().size(), selections) << "no source selected";
        EXPECT_EQ(desk.source(), row.sourceID);
    }
}

TEST_P(LayoutEndToEndTest, WhereTheSwitcherMayNotWriteTheWordStays) {
    struct Place {
        std::string_view name;
        std::function<std::shared_ptr<platform::StandInApp>()> open;
    };
    auto& workspace = desk.desktop.workspace();
    const Place places[] = {
        {"a secure field in the editor",
         [&] {
             desk.addSecureField();
             return desk.editor();
         }},
        {"Terminal's secure keyboard entry",
         [&] {
             auto terminal = platform::StandInApps::launchTerminal(workspace);
             terminal->setSecureKeyboardEntry(true);
             return terminal;
         }},
        {"the remote-desktop client", [&] { return platform::StandInApps::launchRemoteDesktop(workspace); }},
        {"an application set to off",
         [&] {
             desk.switcher().setAppModes({{"com.example.Notes", LayoutAppMode::off}});
             platform::StandInApp::Profile profile;
             profile.bundleIdentifier = "com.example.Notes";
             profile.localizedName = "Notes";
             auto app = workspace.launch(profile);
             app->addWindow("Notes", platform::Rect{{100, 100}, {600, 400}});
             app->focus(app->addField(platform::TextField::Options{.multiline = true}));
             return app;
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        auto app = place.open();
        desk.selectSource(InputSources::usID);
        desk.markLog();
        const auto selections = desk.desktop.inputSources().selections().size();
        const std::string before = app->focusedField() ? app->fieldValue() : app->typedWithoutField();
        typeAndSettle("ghbdtn ");
        const std::string after = app->focusedField() ? app->fieldValue() : app->typedWithoutField();
        EXPECT_EQ(after, before + "ghbdtn ");
        EXPECT_THAT(conversionLines(), IsEmpty()) << log();
        EXPECT_EQ(desk.desktop.inputSources().selections().size(), selections) << "no source selected";
        expectIdle();
    }
}

// Manual conversion does not depend on live conversion: it runs once, with the app's default.
class LayoutManualEndToEndTest : public ::testing::Test {
protected:
    LayoutDesk desk;
};

TEST_F(LayoutManualEndToEndTest, ADoubleRightShiftConvertsAKeptWordAndASecondOneGivesItBack) {
    ASSERT_TRUE(desk.ready());
    desk.type("vs ");
    ASSERT_EQ(desk.editorText(), "vs ");
    desk.doubleRightShift();
    desk.clock.advance(1.0);
    EXPECT_EQ(desk.editorText(), "мы ");
    EXPECT_EQ(desk.source(), InputSources::russianID);
    desk.clock.advance(3.0); // within 10 s
    desk.doubleRightShift();
    desk.clock.advance(1.0);
    EXPECT_EQ(desk.editorText(), "vs ");
    EXPECT_EQ(desk.source(), InputSources::usID);
    const auto log = desk.logSinceMark();
    EXPECT_EQ(std::ranges::count(log, "layout: quick undo of a manual flip — teaching nothing (R74)"), 1);
    EXPECT_TRUE(desk.switcher().pendingManualLessons.empty()) << "nothing learned";
    EXPECT_FALSE(desk.switcher().isCorrecting);
    EXPECT_TRUE(desk.idle());
    EXPECT_TRUE(
        std::ranges::none_of(log, [](const std::string& line) { return line.starts_with("⚠ watchdog"); }));
}

} // namespace
