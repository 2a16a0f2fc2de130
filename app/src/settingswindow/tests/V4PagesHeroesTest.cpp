/*
 * Compares hero badges and page heroes through their text dumps, in English and Russian. A badge
 * is drawn alone in a small window, while a page's hero is picked out of the whole tree by its
 * node kind. Each check builds its view anew, so a language set before the build shows in the
 * result.
 */
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/tests/SettingsPageTest.hpp"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace marlet {
namespace {

class V4PagesHeroesTest : public testing::SettingsPageTest {
protected:
    // One hero badge drawn alone, built afresh as its page would be.
    struct Badge {
        V4Pages pages;
        bool local;
        platform::ui::View body() const {
            // Only the cloud badge is given its text here; the local one brings its own.
            return local ? pages.localHeroBadge() : pages.heroBadge(V4Text("cloud"), V4BadgeKind::cloud);
        }
    };
    std::shared_ptr<platform::ui::HostingWindow> badge(bool localKind) {
        return show(Badge{{&model(), &v4(), &local, nullptr, light}, localKind}, {{0, 0}, {200, 40}});
    }
    // The badge's drawing without its text, tints and the widths its text gives: what the kinds share.
    static std::string shape(platform::ui::HostingWindow& host, std::string_view text) {
        // The text has to be in the dump: if `find` gives npos, `erase` throws. Only its first
        // occurrence is taken out.
        std::string dump = host.dump();
        dump.erase(dump.find(text), text.size());
        // Colours such as #FF8800 shrink to #, then whatever stands in parentheses is emptied, so
        // (64, 20) becomes ().
        dump = std::regex_replace(dump, std::regex("#[0-9A-F]+"), "#");
        return std::regex_replace(dump, std::regex("\\([^)]*\\)"), "()");
    }
    // The drawing of the one hero of a page.
    std::string hero(platform::ui::View (V4Pages::*build)() const) {
        namespace ui = platform::ui;
        auto host = page(build);
        const auto heroes = ui::findAll(*host->graph().root(),
                                        [](const ui::Node& n) { return n.blueprint().kind() == "V4Hero"; });
        // No hero, or more than one, gives an empty string, so a search in the result fails and
        // never checks the wrong hero.
        return heroes.size() == 1 ? ui::dumpTree(*heroes.front()) : std::string();
    }
};

TEST_F(V4PagesHeroesTest, TheLocalBadgeFollowsTheInterfaceLanguageAtTheNextBuild) {
    EXPECT_TRUE(has(*badge(true), "on this Mac"));
    controller->setInterfaceLanguage("ru");
    EXPECT_TRUE(has(*badge(true), "на этом Mac"));
}

TEST_F(V4PagesHeroesTest, LocalAndCloudBadgesDifferOnlyInKindAndText) {
    auto localBadge = badge(true);
    auto cloudBadge = badge(false);
    ASSERT_TRUE(has(*cloudBadge, "cloud"));
    EXPECT_NE(localBadge->dump(), cloudBadge->dump());
    // Each dump loses its own text first, so what is left differs only if the structure does.
    EXPECT_EQ(shape(*localBadge, "on this Mac"), shape(*cloudBadge, "cloud"));
}

TEST_F(V4PagesHeroesTest, TheFeatureHeroesSayWhereTheyRunInTheLanguageOfEachBuild) {
    const struct {
        platform::ui::View (V4Pages::*build)() const;
        std::string english;
        std::string russian;
    } pages[] = {{&V4Pages::dictation, "on this Mac", "на этом Mac"},
                 {&V4Pages::improve, "on this Mac", "на этом Mac"},
                 {&V4Pages::commands, "cloud", "облако"}};
    for (const auto& language : {"en", "ru"}) {
        controller->setInterfaceLanguage(language);
        for (const auto& page : pages) {
            const std::string text = language == std::string("en") ? page.english : page.russian;
            SCOPED_TRACE(text);
            // The closing quote is part of the search, so a longer text that merely begins with
            // the word does not match.
            EXPECT_NE(hero(page.build).find("text \"" + text + "\""), std::string::npos);
        }
    }
}

} // namespace
} // namespace marlet
