#include "meetings/capture/MeetingIndicator.hpp"

#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Menu.hpp"
#include "platform/desktop/MenuItem.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/StatusBar.hpp"
#include "platform/desktop/StatusItem.hpp"
#include "platform/desktop/Workspace.hpp"
#include "tests/support/AppTest.hpp"

namespace marlet {
namespace {

using Run = platform::AttributedRun;

class MeetingIndicatorTest : public testing::AppTest {
protected:
    std::vector<bool> presence;
    MeetingIndicator indicator{
        MeetingIndicator::Effects{.presence = [this](bool on) { presence.push_back(on); }}};

    std::string shownTitle() { return indicator.item()->button().title(); }
    std::vector<std::string> menuTitles() {
        std::vector<std::string> titles;
        for (const auto& item : indicator.item()->menu()->items()) {
            titles.push_back(item->isSeparator() ? "-" : item->title());
        }
        return titles;
    }
};

TEST_F(MeetingIndicatorTest, TheTimeReadsInMinutesThenInHours) {
    const std::vector<std::pair<double, std::string>> times = {
        {0, "0:00"}, {59.9, "0:59"}, {61, "1:01"}, {3599, "59:59"}, {3600, "1:00:00"}, {36061, "10:01:01"}};
    for (const auto& [seconds, text] : times) {
        EXPECT_EQ(MeetingIndicator::elapsedText(seconds), text) << seconds;
    }
}

TEST_F(MeetingIndicatorTest, TheTitleCarriesTheDotTimeAndBadgesInOrder) {
    EXPECT_EQ(MeetingIndicator::title(59, false, false, false),
              (platform::AttributedText{{.text = "● ", .size = 11, .colour = Run::Colour::red},
                                        {.text = "0:59", .size = 11, .monospacedDigits = true}}));
    EXPECT_EQ(MeetingIndicator::title(59, true, false, true),
              (platform::AttributedText{{.text = "◉ ", .size = 11, .colour = Run::Colour::orange},
                                        {.text = "0:59", .size = 11, .monospacedDigits = true},
                                        {.text = " ✓", .size = 10, .colour = Run::Colour::green},
                                        {.text = " только я", .size = 10, .colour = Run::Colour::orange}}));
    EXPECT_EQ(MeetingIndicator::title(1, false, true, false).front().text, "◉ ");
}

TEST_F(MeetingIndicatorTest, ShownItTicksEverySecondAndHiddenItLeavesTheMenuBar) {
    const auto before = desktop.statusBar().items().size();
    indicator.show(clock.now(), false);
    ASSERT_TRUE(indicator.item());
    EXPECT_EQ(desktop.statusBar().items().size(), before + 1);
    EXPECT_EQ(menuTitles(),
              (std::vector<std::string>{"Остановить запись встречи", "-", "Сообщить участникам о записи", "-",
                                        "Показать файлы записи"}));
    EXPECT_EQ(shownTitle(), "● 0:00");
    clock.advance(59.0);
    EXPECT_EQ(shownTitle(), "● 0:59");
    EXPECT_TRUE(presence.back());
    indicator.showEchoHint();
    indicator.showEchoHint();
    EXPECT_EQ(shownTitle(), "◉ 0:59");
    EXPECT_FALSE(indicator.item()->menu()->autoenablesItems());
    const auto titles = menuTitles();
    ASSERT_EQ(titles.size(), 8u) << "the warning is added once";
    EXPECT_EQ(titles[0], "Колонки слышны микрофону — убавь громкость");
    EXPECT_EQ(indicator.item()->menu()->items()[0]->attributedTitle().front().text,
              "⚠ Колонки слышны микрофону — убавь громкость");
    EXPECT_FALSE(indicator.item()->menu()->items()[1]->isEnabled());
    EXPECT_EQ(titles[2], "-");

    indicator.hide();
    EXPECT_FALSE(indicator.item());
    EXPECT_EQ(desktop.statusBar().items().size(), before);
    EXPECT_FALSE(presence.back());
    indicator.show(clock.now(), false);
    EXPECT_EQ(menuTitles().size(), 5u) << "a new recording's menu has no warning";
}

TEST_F(MeetingIndicatorTest, AnnouncingCopiesThePhraseMarksTheRecordAndAddsTheTick) {
    MeetingConsent::markWarned();
    const auto session = MeetingCapture::shared().start();
    ASSERT_TRUE(session);
    indicator.show(session->started, session->isMicOnly());
    desktop.pasteboard().setString("held before");
    desktop.application().whenNextModalRuns([&] { tapKey(platform::KeyCode::returnKey); });
    indicator.announce();
    EXPECT_EQ(desktop.pasteboard().string(), MeetingConsent::phrase());
    EXPECT_TRUE(MeetingStore::readMeta(MeetingStore::Folder{session->folder()})->announced);
    EXPECT_NE(shownTitle().find(" ✓"), std::string::npos);
    indicator.revealFolder();
    ASSERT_EQ(desktop.workspace().viewerRoots().size(), 1u);
    EXPECT_EQ(desktop.workspace().viewerRoots().front(),
              (std::pair<std::string, std::string>{"", MeetingCapture::meetingsRootPath().string()}));
    MeetingCapture::shared().stop();
}

} // namespace
} // namespace marlet
