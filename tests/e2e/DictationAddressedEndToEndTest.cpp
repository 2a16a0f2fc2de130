// The addressed phase through the whole app: a dictation spoken into the stand-in editor with live
// typing off is prepared (snapped terms, learned replacements) or runs the person's own voice
// command, and what lands in the editor is checked with what the command saw.

#include "common/DictationSettings.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "dictation/VoiceCommands.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/desktop/StatusBar.hpp"
#include "platform/desktop/StatusItem.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/ui/ButtonControl.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/PopUpButtonControl.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "presence/PresenceStyle.hpp"
#include "recognition/NativePilot.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::DictationDesk;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// Each test gets its own desk. A dialog is answered from inside its modal run: the steps are
// queued with then(), one for each dialog in the order they open, and only after that does
// chooseInStatusMenu() open the first one.
class DictationAddressedEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps googletest from running the test's body, so no test
        // speaks to a worker that is not there.
        ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
        platform::Defaults::standard().set(NativePilot::liveTypingKey, false);
        // The status menu hangs from the menu-bar icon, which the icon presence shows.
        PresenceStyles::select(PresenceStyle::barIcon);
        // Marked last, so the launch and the settings above leave no lines in what the tests read.
        desk.markLog();
    }
    std::vector<std::string> linesStarting(std::string_view prefix) const {
        return desk.logSinceMarkStarting(prefix);
    }

    // Opens the status menu by a right click and chooses the row, as the person does.
    void chooseInStatusMenu(const std::string& title) {
        EXPECT_TRUE(desk.chooseInStatusMenu(title)) << "no row " << title;
    }
    // Looks up the key window anew at each call, so it and the helpers built on it work only while
    // a dialog is open, which means from a step given to then().
    platform::ui::HostingWindow& shownDialog() {
        auto key = desk.desktop.windows().keyWindow();
        EXPECT_NE(key, nullptr) << "no dialog is key";
        return *platform::ui::Hosting::current().hostOf(*key);
    }
    // The cast is unchecked: the caller names the control's real type, and the identifier has to
    // exist in the dialog shown.
    template <class Control> Control& dialogControl(std::string_view identifier) {
        return *static_cast<Control*>(platform::ui::hostedControl(*shownDialog().find(identifier)));
    }
    bool dialogShows(const std::string& text) { return shownDialog().findText(text) != nullptr; }
    // Presses the dialog's button by its answer, as a click on it does.
    void answer(const std::string& id) {
        dialogControl<platform::ui::ButtonControl>("marlet-dialog-" + id).performClick();
    }
    // The whole text edited at once, as a paste over a selection would.
    void editTo(const std::string& text) {
        auto& field = dialogControl<platform::ui::TextFieldControl>("marlet-dialog-text");
        field.setText(text);
        field.onChange(text);
    }
    void then(std::function<void()> person) {
        desk.desktop.application().whenNextModalRuns(std::move(person));
    }

    DictationDesk desk;
};

// Order is what is tested: the vocabulary turns “Telegran” into “Telegram” first, so the rule
// “Telegran” to “Telegraph” finds nothing to replace. With the rules first the text would read
// “Telegraph”. “джейсон” is no vocabulary term and shows that the rules do run.
TEST_F(DictationAddressedEndToEndTest, VocabularyTermsAreSnappedBeforeTheLearnedRulesApply) {
    DictationSettings::setCustomVocabulary("Telegram");
    auto& store = DictationLearningStore::shared();
    store.learnRule({"джейсон", "JSON", DictationLearningScope::global, std::nullopt, std::nullopt});
    store.learnRule({"Telegran", "Telegraph", DictationLearningScope::global, std::nullopt, std::nullopt});

    ASSERT_TRUE(desk.dictate("напиши в Telegran про джейсон"));
    EXPECT_EQ(desk.editorText(), "напиши в Telegram про JSON") << "the snapped word no longer meets its rule";
    const auto cleanup = linesStarting("Smart Cleanup: ");
    ASSERT_EQ(cleanup.size(), 1u);
    EXPECT_THAT(cleanup.front(), ::testing::StartsWith("Smart Cleanup: terms,learned ["));
    EXPECT_THAT(desk.logSinceMark(), Contains("terms: Telegran → Telegram"));
    const auto& delivered = store.latestDelivered();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->sourceText, "напиши в Telegran про джейсон");
    EXPECT_EQ(delivered->deliveredText, "напиши в Telegram про JSON");
}

TEST_F(DictationAddressedEndToEndTest, AVoiceCommandGetsTheRestOfTheDictationAndItsReplyIsTyped) {
    const auto record = desk.home() / "record.json";
    platform::Environment::current().set("MARLET_RECORDER_FILE", record.string());
    // The reply ends in a line break that the editor is not to receive: the text expected below
    // has none.
    platform::Environment::current().set("MARLET_RECORDER_REPLY", "записано\n");
    // One command: the word before “=” calls it and the rest is the shell line. The single quotes
    // keep a recorder path with spaces in one piece.
    VoiceCommands::setStoredText("заметка = '" MARLET_RECORDER_PATH "' --tag x");

    // The desk moves the manual clock while it waits; the shell runs in real time, so the clock
    // stands still from the launch until the shell has gone, or a busy machine would meet the
    // command's time-out before the command.
    ASSERT_TRUE(
        desk.dictate("заметка купить молоко", "rightcmd", {}, "Custom dictation command: inputChars="));
    // The record appearing is not enough, since the shell may still be running then; both have to
    // hold before the desk is allowed to move the clock again.
    ASSERT_TRUE(marlet::testing::runMainUntil(
        [&] {
            const auto children = DictationDesk::childProcesses();
            return std::filesystem::exists(record) &&
                   std::ranges::none_of(children, [](const std::string& c) { return c.ends_with("zsh"); });
        },
        30))
        << "the recorder never finished";
    ASSERT_TRUE(desk.settle([&] { return desk.editorText() == "записано"; })) << desk.editorText();
    const auto seen = platform::parseJson(marlet::testing::readBack(record).value_or(""));
    ASSERT_TRUE(seen) << "the recorder never ran";
    EXPECT_EQ(seen->value("arguments", platform::Json()), platform::Json::array({"--tag", "x"}));
    // The word that calls the command is gone, and the rest comes under the transcript names, not
    // among the arguments, which are only those of the stored line. “купить молоко” is 6 + 1 + 6
    // characters, the 13 in the log.
    EXPECT_EQ(seen->value("MARLET_TRANSCRIPT", ""), "купить молоко");
    EXPECT_EQ(seen->value("VELTANE_TRANSCRIPT", ""), "купить молоко");
    EXPECT_THAT(desk.logSinceMark(), Contains("Custom dictation command: inputChars=13"));
    EXPECT_THAT(desk.logSinceMark(), ::testing::Not(Contains(HasSubstr("молоко"))))
        << "the argument's words stay out of the log";
}

TEST_F(DictationAddressedEndToEndTest, TheLastDictationIsCorrectedFromTheStatusMenu) {
    ASSERT_TRUE(desk.dictate("я люблю джейсон формат"));

    std::string shownText;
    std::vector<std::string> scopes;
    bool ruleShown = false;
    // Everything a step learns is copied into the locals above, because the dialog is gone when
    // the menu call returns.
    then([&] {
        shownText = dialogControl<platform::ui::TextFieldControl>("marlet-dialog-text").text();
        auto& choice = dialogControl<platform::ui::PopUpButtonControl>("marlet-dialog-choice");
        scopes = choice.itemTitles();
        editTo("я люблю JSON формат");
        // Index 1 is the second scope, the one limited to the application; the action is called by
        // hand after the selection, to report it.
        choice.selectItem(1);
        choice.action();
        answer("continue");
    });
    then([&] {
        ruleShown = dialogShows("джейсон → JSON");
        answer("remember");
    });
    chooseInStatusMenu("Исправить последнюю диктовку…");
    EXPECT_EQ(shownText, "я люблю джейсон формат");
    ASSERT_EQ(scopes.size(), 2u);
    EXPECT_THAT(scopes.back(), ::testing::StartsWith("Применять: только в "));
    EXPECT_TRUE(ruleShown);
    // Only the changed word makes the rule, not the sentence: “джейсон” has 7 characters and
    // “JSON” 4, the 7→4 in the log.
    const auto rules = DictationLearningStore::shared().loadRules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules.front().scope, DictationLearningScope::application);
    EXPECT_EQ(rules.front().bundleID, desk.editor()->profile().bundleIdentifier);
    EXPECT_THAT(desk.logSinceMark(),
                Contains("dictation learning: local rule saved (7→4 chars, application)"));

    desk.markLog();
    ASSERT_TRUE(desk.dictate("купить молоко хлеб"));
    bool offered = false;
    // This edit adds numbering, a line break and a full stop rather than swapping a word, so the
    // dialog that follows asks about structure; a third one is closed with “ok”.
    then([&] {
        editTo("1. купить молоко\n2. хлеб.");
        answer("continue");
    });
    then([&] {
        offered = dialogShows("Запомнить правку структуры?");
        answer("add");
    });
    then([&] { answer("ok"); });
    chooseInStatusMenu("Исправить последнюю диктовку…");
    EXPECT_TRUE(offered);
    // Matched by its beginning, which leaves the self-test's result open.
    EXPECT_THAT(desk.logSinceMark(),
                Contains(::testing::StartsWith("Smart Cleanup learning: scenario confirmed, self-test ")));
}

} // namespace
