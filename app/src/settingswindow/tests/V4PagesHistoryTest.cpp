/*
 * Checks the history page's tabs for dictations, AI replies and the clipboard, and how times are
 * written. Clips are put into both the clipboard manager and the model, because pin, delete and
 * clear act on the manager while the page draws the model. Dates are built from the test clock in
 * UTC, so the expected strings do not depend on where or when the tests run.
 */
#include "platform/desktop/Pasteboard.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Formatters.hpp"
#include "quick/CloudActionHistory.hpp"
#include "settingswindow/tests/SettingsPageTest.hpp"

#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

class V4PagesHistoryTest : public testing::SettingsPageTest {
protected:
    // Without a fixed zone the 9:05 built below could be formatted as another hour.
    V4PagesHistoryTest() { platform::Environment::current().set("TZ", "UTC"); }
    // 09:05 on the clock's day.
    platform::Date todayAt0905() const {
        const auto day = platform::Calendar::current().components(clock.now());
        // The month's start plus whole days, then 32700 seconds for 09:05. On the 15th that adds
        // 14 days, since the 1st is the start itself. Days of 86400 seconds are right here because
        // UTC has no clock changes.
        return *platform::Calendar::current().monthStart(day.year, day.month) + (day.day - 1) * 86400.0 +
               9 * 3600 + 5 * 60;
    }
    // Each clip is a minute older than the one before. With 5 and 2, ID-3 and ID-4 are pinned.
    // `pinned` must not exceed `count`: the subtraction is unsigned and would wrap, leaving none
    // pinned.
    std::vector<ClipboardItem> clips(std::size_t count, std::size_t pinned) const {
        std::vector<ClipboardItem> items;
        for (std::size_t i = 0; i < count; ++i) {
            // The pinned ones last in the stored order.
            items.push_back({"ID-" + std::to_string(i), "snippet " + std::to_string(i),
                             clock.now() - 60.0 * i, i >= count - pinned});
        }
        return items;
    }
    // The manager is served first, since the list is moved from when the model takes it.
    void showClips(std::vector<ClipboardItem> items) {
        clipboard.replaceItems(items);
        model().clipboardItems.set(std::move(items));
        v4().historyTab.set("clipboard");
    }
};

TEST_F(V4PagesHistoryTest, AnItemsTimeIsTodayAndItsTimeElseItsDayMonthAndTime) {
    const platform::Date morning = todayAt0905();
    EXPECT_EQ(V4Pages::historyTime(morning), "today, 9:05\u202FAM");
    // Going back by whole days keeps the time at 9:05 and changes only the date.
    const std::string earlier = V4Pages::historyTime(morning - 3 * 86400);
    EXPECT_THAT(earlier, ::testing::HasSubstr("9:05\u202FAM"));
    EXPECT_THAT(earlier, ::testing::Not(::testing::HasSubstr("today")));
    EXPECT_THAT(earlier, ::testing::ContainsRegex("[A-Z][a-z]+ [0-9]+")) << "the month's name and the day";
    // Written to the global domain and not to the app's own defaults. It is removed again before
    // the Russian check, which must give 24-hour time by itself.
    ASSERT_TRUE(platform::Defaults::suite(platform::Defaults::globalDomain)
                    ->set(platform::DateFormatter::force24HourKey, true));
    EXPECT_EQ(V4Pages::historyTime(morning), "today, 09:05") << "the clock the system's settings choose";
    ASSERT_TRUE(platform::Defaults::suite(platform::Defaults::globalDomain)
                    ->remove(platform::DateFormatter::force24HourKey));
    language("ru");
    EXPECT_EQ(V4Pages::historyTime(morning), "сегодня, 09:05");
}

TEST_F(V4PagesHistoryTest, TheTabsCountEveryListAndTheRepliesCarryTheirTitleAndTime) {
    CloudActionHistory::shared().record("Reply to Anna", "Thursday works.", todayAt0905());
    model().dictationHistoryOn.set(false);
    model().dictationHistoryItems.set({"first", "second"});
    model().clipboardItems.set(clips(3, 0));
    auto host = page(&V4Pages::history);
    for (const char* label : {"Dictations · 2", "AI replies · 1", "Clipboard · 3"}) {
        EXPECT_TRUE(has(*host, label)) << label;
    }
    EXPECT_TRUE(has(*host, "second")) << "shown while saving is off";
    EXPECT_FALSE(has(*host, "Reply to Anna · today, 9:05\u202FAM"));
    click(*host, "AI replies · 1");
    // The tab labelled AI replies is stored as commands.
    EXPECT_EQ(v4().historyTab.get(), "commands");
    EXPECT_TRUE(has(*host, "Reply to Anna · today, 9:05\u202FAM"));

    v4().historyTab.set("anything");
    EXPECT_TRUE(has(*host, "first")) << "an unknown tab shows the dictations";
}

TEST_F(V4PagesHistoryTest, EmptyListsSayWhyAndTheEmptyClipboardHasNoClosingRow) {
    model().dictationHistoryItems.set({});
    // For an empty list the switch decides the text: off points to the setting, on says that
    // nothing is there yet. The open page follows the change.
    model().dictationHistoryOn.set(false);
    auto host = page(&V4Pages::history);
    EXPECT_TRUE(has(*host, "Dictation history is off — turn it on under Privacy"));
    model().dictationHistoryOn.set(true);
    EXPECT_TRUE(has(*host, "No dictations yet"));

    model().clipboardItems.set({});
    model().clipOn.set(true);
    v4().historyTab.set("clipboard");
    EXPECT_TRUE(has(*host, "The clipboard history is empty"));
    EXPECT_TRUE(has(*host, "Clipboard menu · ⌃⌥V"));
    EXPECT_FALSE(has(*host, "Clear"));
    EXPECT_TRUE(has(*host, "Only on this Mac, up to 50 items. Password-manager copies are skipped."));
}

TEST_F(V4PagesHistoryTest, PinnedClipsComeFirstAndTheirActionsReachTheManager) {
    // ID-3 and ID-4 are pinned though they come last in the list, so the page has to move them up
    // without changing their order.
    showClips(clips(5, 2));
    auto host = page(&V4Pages::history);
    EXPECT_LT(topOf(*host, "snippet 3"), topOf(*host, "snippet 0"));
    EXPECT_LT(topOf(*host, "snippet 4"), topOf(*host, "snippet 0"));
    EXPECT_LT(topOf(*host, "snippet 3"), topOf(*host, "snippet 4")) << "each part in the list's order";
    EXPECT_TRUE(has(*host, "Pinned items stay"));

    click(*host, "history-pin-ID-0");
    EXPECT_TRUE(model().clipboardItems.get()[0].pinned);
    click(*host, "history-delete-ID-1");
    EXPECT_EQ(model().clipboardItems.get().size(), 4u);
    EXPECT_EQ(clipboard.items().size(), 4u);
    // ID-1 is already deleted and ID-0 newly pinned, so clearing takes only ID-2 and leaves three.
    click(*host, "Clear");
    EXPECT_EQ(model().clipboardItems.get().size(), 3u) << "the pinned stay";
    EXPECT_FALSE(has(*host, "snippet 2"));
}

TEST_F(V4PagesHistoryTest, WithTenPinnedOnlyTheUnpinnedCannotBePinned) {
    // The dump's line of a pin button ends in " disabled" when it cannot be pressed.
    auto pinLine = [](const std::string& dump, const std::string& id) {
        // The space after the id keeps ID-1 from matching ID-10, which is also in the list. A
        // missing button gives an empty string, which does not end in disabled either, so the
        // negative checks below come with one for a line that is not empty.
        const std::size_t at = dump.find("#history-pin-" + id + " ");
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    };
    // Eleven clips with ten pinned leave only ID-0 unpinned.
    showClips(clips(11, 10));
    std::string dump = page(&V4Pages::history)->dump();
    EXPECT_TRUE(pinLine(dump, "ID-0").ends_with(" disabled")) << dump;
    EXPECT_FALSE(pinLine(dump, "ID-1").ends_with(" disabled")) << "a pinned one keeps its Unpin";
    EXPECT_NE(pinLine(dump, "ID-1"), "");
    // With nine pinned there is room for one more, so ID-0 can be pressed.
    showClips(clips(11, 9));
    dump = page(&V4Pages::history)->dump();
    EXPECT_FALSE(pinLine(dump, "ID-0").ends_with(" disabled"));
    EXPECT_NE(pinLine(dump, "ID-0"), "");
}

TEST_F(V4PagesHistoryTest, CopyIsAnOrdinaryCopyThatTheClipboardHistoryTakesIn) {
    model().dictationHistoryItems.set({"call the bank"});
    click(*page(&V4Pages::history, false), "Copy");
    EXPECT_EQ(desktop.pasteboard().string(), "call the bank");
    // The manager takes the copy in when it polls, so this has to come before its items are read.
    clipboard.pollPasteboard();
    ASSERT_FALSE(clipboard.items().empty());
    EXPECT_EQ(clipboard.items().front().text, "call the bank");
}

TEST_F(V4PagesHistoryTest, ClearOffersItsUndoOnlyWhenItClearedAndTheUndoBringsTheListBack) {
    showClips(clips(3, 3));
    auto host = page(&V4Pages::history);
    click(*host, "Clear");
    EXPECT_FALSE(model().undo->offer.get()) << "only pinned entries: nothing cleared, no toast";
    EXPECT_EQ(model().clipboardItems.get().size(), 3u);

    showClips(clips(5, 2));
    host = page(&V4Pages::history);
    click(*host, "Clear");
    ASSERT_TRUE(model().undo->offer.get());
    // Three clips go and two stay; the toast has to carry a 2, which fits those that stay.
    EXPECT_THAT(model().undo->offer.get()->text.resolved(), ::testing::HasSubstr("2"));
    EXPECT_EQ(model().clipboardItems.get().size(), 2u);
    clock.advance(4.9);
    ASSERT_TRUE(model().undo->offer.get()) << "still offered just before five seconds";
    model().undo->undo();
    // All five are back, the three cleared ones among the two pinned that never left.
    EXPECT_EQ(model().clipboardItems.get().size(), 5u);
    EXPECT_TRUE(has(*host, "snippet 0"));
}

TEST_F(V4PagesHistoryTest, TheRowIconsFillTheirSquareAndPinAndDeleteNeedAController) {
    showClips(clips(2, 1));
    auto alone = page(&V4Pages::history, false);
    click(*alone, "history-pin-ID-0");
    click(*alone, "history-delete-ID-1");
    // The expected list is built anew with dates taken from the clock, so it is equal only while
    // the clock has not moved since `showClips`.
    EXPECT_EQ(clipboard.items(), clips(2, 1)) << "no controller, no change";
    EXPECT_EQ(node(*alone, "history-delete-ID-1").frame().size, (platform::Size{28, 28}));
}

} // namespace
} // namespace marlet
