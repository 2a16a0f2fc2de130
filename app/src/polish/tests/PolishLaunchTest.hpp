#pragma once

#include "input/tap/tests/LayoutLaunchTest.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/PasteboardItem.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/runtime/Thread.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishSetting.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace marlet::testing {

// The launched app with polishing on, the shipped word forms and work vocabulary in its bundle, the
// Russian source selected and the stand-in editor in front holding `written`, all of it selected;
// another application's copy (a string and a picture) on the pasteboard. The polish key is the
// right Shift, through the real input tap.
class PolishLaunchTest : public LayoutLaunchTest {
protected:
    static constexpr std::uint16_t polishKey = 60;
    static constexpr std::string_view written = "привет как дела еще раз шол";

    // `beforeLaunch` puts what the app must find at its start in place.
    void launchForPolish(const std::function<void()>& beforeLaunch = {}) {
        (void)platform::Defaults::standard().set(PolishSetting::enabledKey, true);
        const auto models = bundle.resources() / "layout-models";
        std::filesystem::create_directories(models);
        for (const char* name : {"ru_forms.fst", "ru_terms.tsv"}) {
            std::filesystem::create_symlink(std::filesystem::path(MARLET_SOURCE_DIR) / "layout/models" / name,
                                            models / name);
        }
        if (beforeLaunch) {
            beforeLaunch();
        }
        launchApp();
        desktop.inputSources().select(platform::InputSources::russianID);
        field = editor->focusedField();
        select(written);
        auto words = platform::PasteboardItem::make();
        words->setString(std::string(platform::Pasteboard::stringType), "the person's copy");
        auto picture = platform::PasteboardItem::make();
        picture->setData(std::string(platform::Pasteboard::pngType), std::string("\x89PNG\r\n\x1a\n\0\1", 10));
        desktop.pasteboard().writeFrom(4242, {words, picture});
        clock.runUntilIdle();
        pasteboardBefore = pasteboardBytes();
        markLog();
    }
#ifdef FIXUP_DAEMON_PATH
    // Launched with the real correction daemon in the bundle, on a model folder whose vocabulary holds
    // `words` and whose token table (tokens spelt as `TokenizerFixture::spell` gives them) is its
    // model; waits until the daemon answers.
    void launchWithDaemon(const std::vector<std::string>& words, const nlohmann::json& tokenTable) {
        launchForPolish([&] {
            std::filesystem::create_directories(bundle.path() / "Contents/MacOS");
            std::filesystem::create_symlink(FIXUP_DAEMON_PATH, bundle.path() / "Contents/MacOS/fixup-daemon");
            TokenizerFixture::writeModelFolder(CorrectorManager::weightsFolder(), words, tokenTable);
        });
        ASSERT_TRUE(daemonAnswers());
        markLog();
    }
    // The readiness wait on its own thread while the manual clock moves.
    bool daemonAnswers() {
        std::atomic<bool> done = false;
        platform::Thread waiter("com.marlet.test.waiter", [&] {
            CorrectorManager::shared().ensureReady();
            done = true;
        });
        advanceClockUntil(clock, [&] { return done.load(); });
        waiter.join();
        return CorrectorManager::shared().hasAnswered();
    }
#endif
    void select(std::string_view text) {
        editor->modify([&] {
            field->setValue(std::string(text));
            field->selectAll();
        });
        clock.runUntilIdle();
    }
    void press(std::uint16_t keyCode = polishKey) {
        desktop.inputEvents().pressKey(keyCode);
        clock.runUntilIdle();
    }
    void release(std::uint16_t keyCode = polishKey) {
        desktop.inputEvents().releaseKey(keyCode);
        clock.runUntilIdle();
    }
    void tapPolishKey() {
        press();
        release();
    }
    // Every item's every type and its bytes.
    std::vector<std::pair<std::string, std::string>> pasteboardBytes() {
        std::vector<std::pair<std::string, std::string>> bytes;
        for (const auto& item : desktop.pasteboard().items()) {
            for (const auto& type : item->types()) {
                bytes.emplace_back(type, item->data(type).value_or("?"));
            }
        }
        return bytes;
    }
    // The field's text read under the desktop's lock, for reads while the app's queues still write.
    std::string fieldValue() {
        std::lock_guard lock(desktop.modelMutex());
        return field->value();
    }
    void markLog() { logMark = logLinesStarting("").size(); }
    // The polish and selection lines since the mark.
    std::vector<std::string> polishLines() {
        std::vector<std::string> lines;
        const auto all = logLinesStarting("");
        for (std::size_t i = logMark; i < all.size(); ++i) {
            if (all[i].starts_with("polish") || all[i].starts_with("layout/selection")) {
                lines.push_back(all[i]);
            }
        }
        return lines;
    }

    std::shared_ptr<platform::TextField> field;
    std::vector<std::pair<std::string, std::string>> pasteboardBefore;
    std::size_t logMark = 0;
};

} // namespace marlet::testing
