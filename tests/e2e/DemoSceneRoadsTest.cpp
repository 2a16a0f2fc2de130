// The roads the home page's demo scenes show, played through the real app on the stand-in desktop:
// each scene is made as the home page makes it for an English interface and the desk's keys, and the
// texts of its last step, read from the drawn scene, are what the road must land.
#include "clipboard/ClipboardManager.hpp"
#include "input/DictationInputMode.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ViewBlueprint.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/home/V4HomeLayoutExample.hpp"
#include "settings/scenes/V4HomeScenes.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tests/e2e/desk/LayoutDesk.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace marlet;
using marlet::testing::AppDesk;
using marlet::testing::DictationDesk;
using marlet::testing::LayoutDesk;

namespace {

namespace ui = platform::ui;

// The texts of a feature's scene on its last step, settled, in drawing order.
std::vector<std::string> lastStepTexts(V4HomeFeature feature) {
    platform::Environment::current().set("MARLET_UI_LANGUAGE_OVERRIDE", "en");
    const V4Palette p = V4Palette::current(ui::ColorScheme::light);
    const V4SceneKit kit{p,
                         tint(feature, p),
                         {*ShortcutBinding::modifierOnly(platform::KeyCode::rightCommand),
                          ShortcutBinding::modifierOnly(platform::KeyCode::rightOption), std::nullopt, false,
                          false}};
    const V4HomeScene scene = V4HomeScenes::make(feature, kit);
    ui::ViewGraph graph(scene.draw({scene.count, scene.count - 1, sceneStepSeconds}));
    graph.layout({372.0, 600.0});
    std::vector<std::string> texts;
    for (const ui::Node* node :
         ui::findAll(*graph.root(), [](const ui::Node& n) { return n.blueprint().kind() == "text"; })) {
        texts.push_back(node->blueprint().textContent(*node));
    }
    return texts;
}

// The app with its clipboard history on.
class ClipboardDesk : public AppDesk {
public:
    ClipboardDesk() {
        platform::Defaults::standard().set(ClipboardManager::enabledKey, true);
        launch();
    }
    // The person selects `text` in the editor and presses ⌘C; the history's next poll comes.
    void copyInEditor(const std::string& text) {
        editor()->modify([&] { editor()->focusedField()->setValue(text); });
        editor()->modify([&] { editor()->focusedField()->selectAll(); });
        tap(platform::KeyCode::c, platform::EventFlags::command);
        clock.advance(ClipboardManager::pollInterval);
    }
    void tap(std::uint16_t key, std::uint64_t flags = 0) {
        desktop.inputEvents().tapKey(key, flags);
        clock.runUntilIdle();
    }
};

// The one text of the scene's window that starts with `start`.
std::string sceneText(V4HomeFeature feature, std::string_view start) {
    for (const std::string& text : lastStepTexts(feature)) {
        if (text.starts_with(start)) {
            return text;
        }
    }
    ADD_FAILURE() << "the scene of " << rawValue(feature) << " draws no text starting with " << start;
    return {};
}

TEST(DemoSceneRoadsTest, TheDictatedMessageLandsWholeWithTheKeyHeldOrPressedTwice) {
    DictationDesk desk;
    ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
    // The tone speech the microphone plays carries the typewriter apostrophe only, so the road speaks
    // and lands the scene's message with it in place of the typographic one.
    std::string message = sceneText(V4HomeFeature::dictation, "Hi Ilka");
    for (std::size_t at; (at = message.find("’")) != std::string::npos;) {
        message.replace(at, std::string_view("’").size(), "'");
    }
    // A long message: its tone speech plays for a while, and the worker hears it in real time.
    ASSERT_TRUE(desk.dictate(message, "rightcmd", {}, DictationDesk::completionLine, 60))
        << desk.logTextSinceMark();
    EXPECT_EQ(desk.editorText(), message) << desk.logTextSinceMark();

    desk.clearEditor();
    DictationInputMode::store(platform::Defaults::standard(), DictationInputMode::toggle);
    desk.markLog();
    desk.press(message);
    desk.clock.advance(0.1);
    desk.scenario.hold("rightcmd", false);
    ASSERT_TRUE(desk.speakToTheEnd(60)) << desk.logTextSinceMark();
    desk.scenario.hold("rightcmd", true);
    ASSERT_TRUE(desk.release(DictationDesk::completionLine, 60)) << desk.logTextSinceMark();
    EXPECT_EQ(desk.editorText(), message) << desk.logTextSinceMark();
}

TEST(DemoSceneRoadsTest, TheResultWordTypedOnTheRussianLayoutBecomesTheSceneSentence) {
    // Words flip at their boundary, so the word as the Russian keys give it can be read first.
    LayoutDesk desk(false);
    ASSERT_TRUE(desk.ready()) << "the switcher never loaded its models";
    const std::vector<std::string> texts = lastStepTexts(V4HomeFeature::layout);
    const std::string sentence = sceneText(V4HomeFeature::layout, "Hello");
    const std::string continuation = V4HomeCopy::howAreYou();
    ASSERT_TRUE(sentence.ends_with(continuation)) << sentence;
    const std::string result = sentence.substr(0, sentence.size() - continuation.size());
    const std::optional<V4HomeLayoutExample> example = V4HomeLayoutExample::make(true);
    ASSERT_TRUE(example);
    EXPECT_EQ(example->meant, result);
    EXPECT_NE(std::ranges::find(texts, "RU"), texts.end());
    EXPECT_LT(std::ranges::find(texts, "RU"), std::ranges::find(texts, "EN")) << "the chips read RU, then EN";

    desk.selectSource(platform::InputSources::russianID);
    desk.type(result);
    EXPECT_EQ(desk.editorText(), example->typed) << "the scene's typed word is what the keys give";
    desk.type(continuation);
    desk.clock.advance(1.0);
    EXPECT_EQ(desk.editorText(), sentence) << desk.logTextSinceMark();
    EXPECT_EQ(desk.source(), platform::InputSources::usID);
}

TEST(DemoSceneRoadsTest, ThreeCopiesAreListedAsTheSceneSlotsAndTheOldestIsPastedFromThePopup) {
    ClipboardDesk desk;
    // The scene's slots, top to bottom: what stands between the window's title and the ⌘ key.
    const std::vector<std::string> texts = lastStepTexts(V4HomeFeature::clipboard);
    const auto title = std::ranges::find(texts, "Clipboard history");
    const auto keys = std::ranges::find(texts, "⌘");
    ASSERT_TRUE(title != texts.end() && keys != texts.end());
    const std::vector<std::string> slots(title + 1, keys);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_TRUE(slots[2].starts_with("GB29")) << "the IBAN is the bottom slot";

    for (auto copied = slots.rbegin(); copied != slots.rend(); ++copied) {
        desk.copyInEditor(*copied);
    }
    std::vector<std::string> history;
    for (const ClipboardItem& item : ClipboardManager::shared().items()) {
        history.push_back(item.text);
    }
    EXPECT_EQ(history, slots) << "newest first, as the slots top to bottom";

    desk.clearEditor();
    desk.markLog();
    desk.tap(platform::KeyCode::v, platform::EventFlags::control | platform::EventFlags::option);
    for (int row = 0; row < 3; ++row) {
        desk.tap(platform::KeyCode::downArrow);
    }
    desk.tap(platform::KeyCode::returnKey);
    desk.clock.advance(1.0); // the paste under the clipboard's lease
    EXPECT_EQ(desk.editorText(), slots[2]) << desk.logTextSinceMark();
}

} // namespace
