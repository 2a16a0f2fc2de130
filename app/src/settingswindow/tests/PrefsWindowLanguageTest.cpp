#include "common/AppLanguage.hpp"
#include "common/LanguageBundle.hpp"
#include "models/UpdateWindows.hpp"
#include "platform/foundation/Text.hpp"
#include "settings/InterfaceLanguage.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace marlet {
namespace {

namespace ui = platform::ui;

// A language picked in Settings while the window shows a page, with pages kept from earlier visits and
// another window open: every text of both windows is in the language picked, at once and on every
// page shown after.
class PrefsWindowLanguageTest : public testing::PrefsWindowTest {
protected:
    PrefsWindowLanguageTest() {
        russian = LanguageBundle::load(bundle.resources() / "ru.lproj");
        updates.show(UpdateWindowState::UpToDate{"1.2", {}}, false, {});
    }
    ~PrefsWindowLanguageTest() override { updates.close(); }

    void settle() {
        clock.runUntilIdle();
        host().layoutIfNeeded();
        updates.panel()->host().layoutIfNeeded();
    }
    void pick(const char* code) {
        controller->setInterfaceLanguage(code);
        settle();
    }

    // Every text the dump shows, as it quotes them (texts, labels, values and tooltips), but for the
    // keyboard map's keycaps, whose letters are no words.
    static std::vector<std::string> shownTexts(const std::string& dump) {
        static const std::regex quoted(R"re("((?:[^"\\]|\\.)*)")re");
        std::vector<std::string> texts;
        std::istringstream lines(dump);
        std::optional<std::size_t> keyboardDepth;
        for (std::string line; std::getline(lines, line);) {
            const std::size_t depth = line.find_first_not_of(' ');
            if (keyboardDepth && depth > *keyboardDepth) {
                continue;
            }
            keyboardDepth =
                line.find("V4KeyboardMap") != std::string::npos ? std::optional(depth) : std::nullopt;
            for (std::sregex_iterator it(line.begin(), line.end(), quoted), end; it != end; ++it) {
                texts.push_back((*it)[1].str());
            }
        }
        return texts;
    }
    // English a Russian window would not show: a text the Russian table translates otherwise.
    std::vector<std::string> english(ui::HostingWindow& window) const {
        std::vector<std::string> stale;
        for (const std::string& text : shownTexts(window.dump())) {
            const std::optional<std::string> translation = russian->string(text, "V4");
            if (translation && *translation != text) {
                stale.push_back(text);
            }
        }
        return stale;
    }
    // Russian in an English window, but for the Russian language's own name in the language menu and
    // the layout examples, which show Russian typing as it stands.
    static std::vector<std::string> russianIn(ui::HostingWindow& window) {
        static const std::regex cyrillic("[\xD0\xD1][\x80-\xBF]");
        std::vector<std::string> found;
        for (const std::string& text : shownTexts(window.dump())) {
            if (std::regex_search(text, cyrillic) && text != "Русский" &&
                text.find("руддщ") == std::string::npos && text.find("Руддщ") == std::string::npos) {
                found.push_back(text);
            }
        }
        return found;
    }

    std::shared_ptr<LanguageBundle> russian;
    UpdateWindows updates;
};

TEST_F(PrefsWindowLanguageTest, APickedLanguageRedrawsEveryTextOfEveryOpenWindowKeptAndAwayPagesToo) {
    const V4Page pages[] = {V4Page::home,     V4Page::keys,       V4Page::history,    V4Page::dictation,
                            V4Page::commands, V4Page::improve,    V4Page::layout,     V4Page::meetings,
                            V4Page::awake,    V4Page::words,      V4Page::exclusions, V4Page::general,
                            V4Page::stats,    V4Page::appearance, V4Page::privacy};
    const std::size_t count = std::size(pages);
    for (std::size_t i = 0; i < count; ++i) {
        const V4Page page = pages[i];
        const V4Page kept = pages[(i + 1) % count];
        const V4Page away = pages[(i + 2) % count];
        SCOPED_TRACE(rawValue(page));
        // The two pages visited before are kept while away.
        for (V4Page visited : {away, kept, page}) {
            controller->show(visited);
            settle();
        }
        ASSERT_NE(english(host()).size(), 0u) << "an English window to begin with";

        pick("ru");
        EXPECT_EQ(english(host()), std::vector<std::string>{}) << host().dump();
        EXPECT_EQ(english(updates.panel()->host()), std::vector<std::string>{});
        for (V4Page back : {kept, away, page}) {
            controller->show(back);
            settle();
            EXPECT_EQ(english(host()), std::vector<std::string>{}) << rawValue(back) << "\n" << host().dump();
        }

        controller->show(kept);
        settle();
        controller->show(page);
        settle();
        pick("en");
        EXPECT_EQ(russianIn(host()), std::vector<std::string>{}) << host().dump();
        EXPECT_EQ(russianIn(updates.panel()->host()), std::vector<std::string>{});
        controller->show(kept);
        settle();
        EXPECT_EQ(russianIn(host()), std::vector<std::string>{}) << rawValue(kept) << "\n" << host().dump();
    }
}

// The General page's language row says nothing of a restart: nothing waits for one.
TEST_F(PrefsWindowLanguageTest, TheLanguageRowAsksForNoRestart) {
    controller->show(V4Page::general);
    settle();
    pick("ru");
    EXPECT_EQ(host().findText("Меню и другие окна сменят язык после перезапуска"), nullptr);
    EXPECT_NE(host().findText("Язык приложения"), nullptr);
    EXPECT_EQ(host().window().title(), "Настройки") << "the window's own title follows too";
}

} // namespace
} // namespace marlet
