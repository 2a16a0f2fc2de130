#include "accessibility/ComposeStage.hpp"
#include "accessibility/TextWriteTrace.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "keyexit/SyntheticInputPostGate.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Environment.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Route = LayoutSwitcher::ReplaceRoute;
namespace Flags = platform::EventFlags;

struct Edge {
    std::uint16_t keyCode;
    bool down;
    std::uint64_t flags;
    bool operator==(const Edge&) const = default;
};

class SwitcherWritesTest : public testing::DeliveryTest {
protected:
    SwitcherWritesTest() { Paste::serveLayoutSwitcher(switcher); }

    std::vector<Edge> edges() const {
        std::vector<Edge> out;
        for (const platform::Event& event : received) {
            out.push_back({event.keyCode(), event.type == platform::EventType::keyDown, event.flags});
        }
        return out;
    }
    std::vector<std::string> characters() const {
        std::vector<std::string> out;
        for (const platform::Event& event : received) {
            if (event.keyCode() == 0) {
                out.push_back(event.characters());
            }
        }
        return out;
    }
    // Replaces by keys and answers what the completion heard.
    std::optional<std::pair<bool, Route>> replace(std::int64_t count, const std::string& text) {
        std::optional<std::pair<bool, Route>> heard;
        const Route route = switcher.writes().replaceText(
            count, text, true, [&](bool delivered, Route taken) { heard.emplace(delivered, taken); });
        clock.runUntilIdle();
        EXPECT_TRUE(heard && heard->second == route);
        return heard;
    }

    LayoutSwitcher& switcher = LayoutSwitcher::shared();
};

TEST_F(SwitcherWritesTest, TypingPostsADownAndAnUpPerCharacterAndStampsTheWrite) {
    editorWith("");
    const double before = switcher.generations().lastWriteAt();
    EXPECT_FALSE(switcher.typeText(""));
    EXPECT_EQ(switcher.generations().lastWriteAt(), before) << "an empty text is no write";
    EXPECT_TRUE(received.empty());

    clock.advance(1);
    EXPECT_TRUE(switcher.typeText("ab"));
    clock.runUntilIdle();
    EXPECT_EQ(switcher.generations().lastWriteAt(), clock.uptime());
    EXPECT_EQ(edges(), (std::vector<Edge>{{0, true, 0}, {0, false, 0}, {0, true, 0}, {0, false, 0}}));
    EXPECT_THAT(characters(), ElementsAre("a", "a", "b", "b"));

    received.clear();
    switcher.typeText("e\u0301!");
    clock.runUntilIdle();
    EXPECT_THAT(characters(), ElementsAre("e\u0301", "e\u0301", "!", "!"))
        << "a letter with its combining accent is one character";
}

TEST_F(SwitcherWritesTest, AKeyChordGoesDownInOrderAndUpInReverseAndOnlyReturnIsAWrite) {
    editorWith("");
    const std::uint64_t writes = TextWriteTrace::writeCount();
    switcher.sendKey(123, Flags::shift | Flags::option);
    clock.runUntilIdle();
    const std::uint64_t both = Flags::shift | Flags::option;
    EXPECT_EQ(edges(), (std::vector<Edge>{{58, true, Flags::option},
                                          {56, true, both},
                                          {123, true, both},
                                          {123, false, both},
                                          {56, false, Flags::option},
                                          {58, false, 0}}));
    EXPECT_EQ(TextWriteTrace::writeCount(), writes) << "an arrow writes nothing";
    switcher.sendKey(platform::KeyCode::returnKey, 0);
    EXPECT_EQ(TextWriteTrace::writeCount(), writes + 1);
    switcher.sendKey(platform::KeyCode::returnKey, Flags::command);
    EXPECT_EQ(TextWriteTrace::writeCount(), writes + 1) << "Command-Return is no line break";
}

TEST_F(SwitcherWritesTest, ByKeysTheWordIsErasedWithBackspacesAndTheTextTypedAfter) {
    Editor editor = editorWith("say ghbdtn");
    switcher.writes().eraseBackward(0, TextWriteOrigin::polish);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(replace(6, "привет"), std::make_pair(true, Route::keystrokes));
    EXPECT_EQ(editor.field->value(), "say привет");
    const std::vector<Edge> all = edges();
    ASSERT_EQ(all.size(), 24u);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(all[i], (Edge{platform::KeyCode::deleteKey, i % 2 == 0, 0})) << i;
    }
    EXPECT_EQ(all[12].keyCode, 0);
}

TEST_F(SwitcherWritesTest, KeysThatWereNotPostedAreNoDelivery) {
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    std::vector<platform::Event> captured;
    SyntheticInputPostGate::shared().setCaptureHook(
        [&](const platform::Event& event) { captured.push_back(event); });
    Editor editor = editorWith("ghbdtn");
    EXPECT_EQ(replace(6, "привет"), std::make_pair(false, Route::keystrokes));
    EXPECT_EQ(editor.field->value(), "ghbdtn");
    EXPECT_EQ(captured.size(), 24u);
}

TEST_F(SwitcherWritesTest,
       WhereKeysGetLostTheWordIsWrittenThroughAccessibilityOverTheCharactersBeforeTheCaret) {
    struct Case {
        std::string_view name;
        std::string value;
        std::optional<std::int64_t> caret;
        std::int64_t selection;
        std::int64_t erase;
        Route route;
        std::string after;
    };
    const Case cases[] = {
        {"a word at the end", "say ghbdtn", std::nullopt, 0, 6, Route::accessibility, "say привет"},
        {"a word before more text", "ghbdtn is", 6, 0, 6, Route::accessibility, "привет is"},
        {"an accented character counts once", "x cafe\u0301", std::nullopt, 0, 4, Route::accessibility,
         "x привет"},
        {"a selection is no caret", "say ghbdtn", 4, 6, 6, Route::keystrokes, ""},
        {"fewer characters than asked", "ghb", std::nullopt, 0, 6, Route::keystrokes, ""},
    };
    Editor editor = editorWith("");
    switcher.frontmost().learnUnreliableBundle("com.example.Editor");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modify(editor, [&](platform::TextField& field) {
            field.setValue(c.value);
            if (c.caret) {
                field.select({*c.caret, c.selection});
            }
        });
        received.clear();
        EXPECT_EQ(replace(c.erase, "привет"), std::make_pair(true, c.route));
        if (c.route == Route::accessibility) {
            EXPECT_EQ(editor.field->value(), c.after);
            EXPECT_TRUE(received.empty()) << "no key was posted";
            EXPECT_THAT(logLines().back(),
                        HasSubstr("layout/ax: correction written straight into the field (erased " +
                                  std::to_string(c.erase) + ", wrote "));
        } else {
            EXPECT_FALSE(received.empty()) << "the keys took over";
        }
    }
}

TEST_F(SwitcherWritesTest, OnTheComposeStageTheAccessibilityWriteReachesTheStagesField) {
    Editor editor = editorWith("untouched");
    auto stage = std::make_shared<ComposeStage>("com.apple.keylayout.US");
    stage->virtualField = true;
    stage->forceAXDelivery = true;
    stage->insertText("say ghbdtn", "human");
    ComposeStage::setCurrent(stage);
    ComposeStage::setActive(true);
    EXPECT_EQ(replace(6, "привет"), std::make_pair(true, Route::keystrokes)) << "no field element, so keys";
    stage->erase(100, "human");
    stage->insertText("say ghbdtn", "human");
    stage->fieldElement = editor.field->element();
    EXPECT_EQ(replace(6, "привет"), std::make_pair(true, Route::accessibility));
    EXPECT_EQ(stage->text(), "say привет");
    EXPECT_EQ(editor.field->value(), "untouched");
}

TEST_F(SwitcherWritesTest, AnAtomicPasteErasesOnlyRightBeforeCommandVAndGivesThePasteboardBack) {
    Editor editor = editorWith("ab ghbdtn");
    desktop.pasteboard().writeStringFrom(4242, "kept");
    std::vector<bool> heard;
    switcher.writes().pasteAtomically(
        "привет", 6, TextWriteOrigin::layoutManual, [] { return true; },
        [&](bool delivered) { heard.push_back(delivered); });
    clock.advance(0.05);
    EXPECT_EQ(editor.field->value(), "ab ghbdtn") << "nothing is erased while the paste settles";
    EXPECT_TRUE(received.empty());
    clock.advance(2);
    EXPECT_EQ(editor.field->value(), "ab привет");
    EXPECT_THAT(heard, ElementsAre(true));
    ASSERT_GE(received.size(), 12u);
    EXPECT_EQ(received.front().keyCode(), platform::KeyCode::deleteKey);
    EXPECT_EQ(received[12].keyCode(), 55) << "Command-V follows the Backspaces";
    clock.advance(5);
    EXPECT_EQ(desktop.pasteboard().readStringFrom(4242), "kept");
}

TEST_F(SwitcherWritesTest, ARefusedAtomicPasteLeavesTheFieldAndThePasteboardAndNamesItsGate) {
    struct Case {
        std::string_view gate;
        bool commit;
        std::function<void(Editor&)> meanwhile;
    };
    const Case cases[] = {
        {"typed", true, [this](Editor&) { switcher.noteTypedKey(); }},
        {"caret-moved", true, [this](Editor&) { switcher.generations().noteCursorMove(); }},
        {"caller", false, [](Editor&) {}},
        {"app-changed", true, [this](Editor&) { launchEditor("com.example.Other", "Other"); }},
        {"field-changed", true,
         [](Editor& editor) {
             auto other = editor.app->addField(platform::TextField::Options{});
             editor.app->focus(other);
         }},
        {"field-reads-different", true,
         [this](Editor& editor) {
             modify(editor, [](platform::TextField& field) { field.insertText("!"); });
         }},
        {"clipboard", true, [this](Editor&) { desktop.pasteboard().writeStringFrom(4343, "screenshot"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gate);
        Editor editor = editorWith("ab ghbdtn");
        desktop.pasteboard().writeStringFrom(4242, "kept");
        std::vector<bool> heard;
        const bool commit = c.commit;
        switcher.writes().pasteAtomically(
            "привет", 6, TextWriteOrigin::layoutUndo, [commit] { return commit; },
            [&](bool delivered) { heard.push_back(delivered); });
        c.meanwhile(editor);
        clock.advance(5);
        EXPECT_THAT(heard, ElementsAre(false));
        EXPECT_THAT(editor.field->value(), ::testing::StartsWith("ab ghbdtn"));
        const std::string expected = c.gate == "clipboard" ? "screenshot" : "kept";
        EXPECT_EQ(desktop.pasteboard().readStringFrom(4242), expected);
        EXPECT_THAT(logLinesStarting("layout/paste:").back(),
                    HasSubstr("(gate=" + std::string(c.gate) + ", origin=layout-undo, erase=6, app="));
    }
}

TEST_F(SwitcherWritesTest, AnAtomicPasteOfNothingOnlyErasesAtOnceAndARefusalOrNoPasteboardIsNoDelivery) {
    struct Case {
        std::string_view name;
        std::string text;
        bool commit;
        bool hook;
        bool delivered;
        std::string after;
    };
    const Case cases[] = {
        {"nothing to paste", "", true, true, true, "ab"},
        {"nothing to paste, the gate refuses", "", false, true, false, "abcd"},
        {"no pasteboard route", "xy", true, false, false, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor = editorWith("abcd");
        if (!c.hook) {
            switcher.writes().setClipboardPaste(nullptr);
        }
        std::vector<bool> heard;
        const bool commit = c.commit;
        switcher.writes().pasteAtomically(
            c.text, 2, TextWriteOrigin::polish, [commit] { return commit; },
            [&](bool delivered) { heard.push_back(delivered); });
        EXPECT_THAT(heard, ElementsAre(c.delivered));
        clock.advance(5);
        EXPECT_EQ(editor.field->value(), c.after);
        Paste::serveLayoutSwitcher(switcher);
    }
}

TEST_F(SwitcherWritesTest, OnTheComposeStageTheAtomicPasteErasesAndInsertsAtOnceUnlessItsGateRefuses) {
    auto stage = std::make_shared<ComposeStage>("com.apple.keylayout.US");
    stage->insertText("say ghbdtn", "human");
    ComposeStage::setCurrent(stage);
    ComposeStage::setActive(true);
    std::vector<bool> heard;
    switcher.writes().pasteAtomically(
        "ghbdtn", 6, TextWriteOrigin::layoutUndo, [] { return false; },
        [&](bool delivered) { heard.push_back(delivered); });
    EXPECT_EQ(stage->text(), "say ghbdtn");
    switcher.writes().pasteAtomically("привет", 6, TextWriteOrigin::layoutUndo, nullptr,
                             [&](bool delivered) { heard.push_back(delivered); });
    EXPECT_EQ(stage->text(), "say привет");
    switcher.writes().pasteAtomically("!", 0, TextWriteOrigin::layoutUndo, nullptr,
                             [&](bool delivered) { heard.push_back(delivered); });
    EXPECT_EQ(stage->text(), "say привет!");
    EXPECT_THAT(heard, ElementsAre(false, true, true));
    EXPECT_THAT(logLinesStarting("layout/paste:"), ::testing::IsEmpty()) << "no refusal line on the stage";
}

} // namespace
} // namespace marlet
