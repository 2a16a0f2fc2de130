/*
 * Records shortcuts on the keys page by clicking a key cap and sending key events, then checks the
 * model, the stored defaults and the drawn text. The page is wired to the controller's own state,
 * so a shortcut set through the controller shows on it. The click has to come before the key
 * press, since it is what starts the recording.
 */
#include "input/shortcuts/HotkeyStore.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

// The Keyboard shortcuts page built again whenever what it reads changes, as the root builds it.
struct KeysPage {
    V4Pages pages;
    ui::View body() const { return pages.keys(); }
};

class V4PagesKeysTest : public testing::PrefsWindowTest {
protected:
    V4PagesKeysTest() { controller->reloadState(); }
    PrefsState& model() { return controller->state(); }
    std::shared_ptr<ui::HostingWindow> page() {
        return show(KeysPage{{&model(), &controller->v4State(), &local, controller.get(), light}},
                    {{0, 0}, {640, 1200}});
    }
    // Runs the queue after the key goes down and again after it comes up, so what each event set
    // off is finished before the next step.
    void press(std::uint16_t key) {
        desktop.inputEvents().pressKey(key);
        clock.runUntilIdle();
        desktop.inputEvents().releaseKey(key);
        clock.runUntilIdle();
    }
    static bool has(ui::HostingWindow& host, std::string_view text) { return host.findText(text) != nullptr; }
    // The optional is dereferenced unchecked, so `key` must be one that `modifierOnly` accepts;
    // the tests pass the two Option keys.
    static ShortcutBinding lone(std::uint16_t key) { return *ShortcutBinding::modifierOnly(key); }

    V4Local local{V4Local::Effects{[] {}, [] {}}};
};

constexpr std::string_view polishHint =
    "Typos, punctuation and capitals in the current paragraph. ⌫ while picking removes the key";

TEST_F(V4PagesKeysTest, TheCommandKeyOnTheDictationCapIsRefusedByNameAndNothingIsStored) {
    controller->setCommandShortcut(lone(platform::KeyCode::rightOption));
    ASSERT_EQ(model().commandKey.get(), lone(platform::KeyCode::rightOption));
    const std::optional<ShortcutBinding> dictation = model().dictationKey.get();
    // The stored object is kept as well as the model's key, so a refused key that reached the
    // defaults alone would still be noticed.
    const auto stored = platform::Defaults::standard().object(HotkeyStore::dictationKey);
    auto host = page();
    click(*host, "prefs-keys-dictation");
    ASSERT_TRUE(has(*host, "Press a key…"));
    // Right Option was given to voice commands above, so the dictation cap has to turn it down.
    press(platform::KeyCode::rightOption);
    EXPECT_TRUE(has(*host, "Already used by Voice commands")) << host->dump();
    EXPECT_EQ(model().dictationKey.get(), dictation);
    EXPECT_EQ(platform::Defaults::standard().object(HotkeyStore::dictationKey), stored);
}

TEST_F(V4PagesKeysTest, DeleteWhileRecordingRemovesOnlyTheProofreadingKeyAndItsRow) {
    controller->setPolishShortcut(lone(platform::KeyCode::option));
    model().punctuationAvailable.set(true);
    const std::optional<ShortcutBinding> dictation = model().dictationKey.get();
    auto host = page();
    ASSERT_TRUE(has(*host, polishHint));

    click(*host, "prefs-keys-dictation");
    press(platform::KeyCode::deleteKey);
    EXPECT_EQ(model().dictationKey.get(), dictation) << "the dictation key cannot be removed";
    // Leaves any recording on the dictation cap before the proofreading cap is clicked.
    press(platform::KeyCode::escape);

    click(*host, "prefs-keys-polish");
    ASSERT_TRUE(has(*host, "Press a key…"));
    press(platform::KeyCode::deleteKey);
    EXPECT_EQ(model().punctuationKey.get(), std::nullopt);
    // The hint was there before the recording, so its absence now shows that the row went with the
    // key.
    EXPECT_FALSE(has(*host, polishHint));
    EXPECT_FALSE(has(*host, "Proofread")) << "nor lit on the keyboard";
    EXPECT_EQ(model().dictationKey.get(), dictation);
}

TEST_F(V4PagesKeysTest, TheConvertWordCapNeverRecords) {
    model().typingToolsAvailable.set(true);
    auto host = page();
    // The cap has to be found first: with nothing to press, the two checks for missing text below
    // would prove nothing.
    ASSERT_NE(host->find("prefs-keys-convert"), nullptr);
    click(*host, "prefs-keys-convert");
    EXPECT_FALSE(has(*host, "Press a key…"));
    EXPECT_FALSE(has(*host, "Esc to cancel"));
}

} // namespace
} // namespace marlet
