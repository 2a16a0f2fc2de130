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
            return local ? pages.localHeroBadge() : pages.heroBadge(V4Text("cloud"), V4BadgeKind::cloud);
        }
    };
    std::shared_ptr<platform::ui::HostingWindow> badge(bool localKind) {
        return show(Badge{{&model(), &v4(), &local, nullptr, light}, localKind}, {{0, 0}, {200, 40}});
    }
    // The badge's drawing without its text, tints and the widths its text gives: what the kinds share.
    static std::string shape(platform::ui::HostingWindow& host, std::string_view text) {
        std::string dump = host.dump();
        dump.erase(dump.find(text), text.size());
        dump = std::regex_replace(dump, std::regex("#[0-9A-F]+"), "#");
        return std::regex_replace(dump, std::regex("\\([^)]*\\)"), "()");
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
    EXPECT_EQ(shape(*localBadge, "on this Mac"), shape(*cloudBadge, "cloud"));
}

} // namespace
} // namespace marlet
