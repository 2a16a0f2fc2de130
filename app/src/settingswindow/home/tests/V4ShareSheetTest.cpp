/*
 * Exercises the share sheet from the month's statistics through to the picture it copies or saves.
 * A test first puts a month into the shared state with showMonth, then either asks a sheet value
 * directly for its texts or hosts the sheet in a window and clicks its controls. Results are read
 * back from the pasteboard, the scripted save panel, the disk and the message the sheet shows. The
 * sheet holds pointers to the fixture's state, so a month set later is seen by a sheet made
 * earlier. Save panel answers have to be scripted before the click that opens the panel.
 */
#include "settingswindow/home/V4ShareSheet.hpp"

#include "platform/desktop/PasteboardItem.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "settingswindow/V4RootStatistics.hpp"
#include "stats/tests/StatsTextTest.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/UiTest.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>

namespace marlet {
namespace {

using Facts = std::vector<std::pair<std::string, std::string>>;

// The sheet over a window of its own, on March 2025 unless a test shows another month.
class V4ShareSheetTest : public testing::UiTestOn<testing::StatsTextTest> {
protected:
    // The same noon as the one given to st below, so the clock and the preferences agree on the
    // current month.
    V4ShareSheetTest() { clock.setNow(noon(2025, 3, 16)); }

    // A month with words, meetings, layout fixes and, unless told, a typing speed of 300 with voice
    // three times as fast.
    static MonthlyStatsMonth month(bool speed = true) {
        // 3900 seconds is the "1 h 5 min" the tests expect. The value 12345 serves both words and
        // layout fixes, so that the two ways of writing it, grouped and ungrouped, can be told
        // apart.
        MonthlyStatsMonth record = dictated(12345, 40, {3, 4, 5});
        record.meetingSeconds = 3900;
        record.layoutCorrections = 12345;
        if (speed) {
            // A gap of 200 ms is 60000 / 200 = 300 characters a minute by hand. By voice, 900
            // characters in 50 + 10 seconds are 900 a minute, hence the factor 3.0.
            record.typingGapHistogram = {{200, 50}};
            record.measuredCappedDictatedCharacters = 900;
            record.measuredCappedSpeechWorkSeconds = 50;
            record.measuredCappedProcessingSeconds = 10;
        }
        return record;
    }
    void showMonth(MonthlyStatsMonth record, platform::Date shown = monthOf(2025, 3)) {
        // The snapshot and the selected month must carry the same date, so both are set from the
        // one argument.
        st.statsSnapshotOverride = MonthlyStatsSnapshot{shown, std::move(record), {}, false, false};
        st.statsMonth.set(shown);
    }
    // Each call makes a new sheet over the same st and v4. The sheet keeps their addresses, so it
    // must not outlive the fixture, and both members are mutable so that this const method can
    // hand them out.
    V4ShareSheet sheet(bool dark = false) const {
        return {&st, &v4, V4Palette::current(dark ? ui::ColorScheme::dark : ui::ColorScheme::light)};
    }
    std::shared_ptr<HostingWindow> showSheet(V4ShareSheet shown) {
        return show(ui::View(shown), {{0, 0}, {900, 640}});
    }
    std::shared_ptr<HostingWindow> showSheet() { return showSheet(sheet()); }
    static bool shows(HostingWindow& host, std::string_view text) { return host.findText(text) != nullptr; }
    std::filesystem::path file(std::string_view name) const { return home() / "Pictures" / name; }
    // Read in binary so the PNG bytes arrive unchanged. A file that cannot be opened gives an
    // empty string, not an error.
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Checks that the pasteboard holds exactly one item, offered as PNG and nothing else, and
    // decodes it. Callers assert on the result before they use it.
    std::optional<ui::Bitmap> pastedImage() {
        auto items = desktop.pasteboard().items();
        EXPECT_EQ(items.size(), 1u);
        // EXPECT_EQ does not leave the function, and ASSERT_EQ cannot be used in one that returns
        // a value, so this return is what keeps items[0] from being read on an empty list.
        if (items.size() != 1) {
            return std::nullopt;
        }
        EXPECT_EQ(items[0]->types(), std::vector<std::string>{"public.png"});
        return ui::Bitmap::fromPngData(items[0]->data("public.png").value_or(""));
    }

    mutable PrefsState st{noon(2025, 3, 16)};
    mutable V4State v4;
};

TEST_F(V4ShareSheetTest, TheCardShowsTheChosenFactsInTheirOrder) {
    showMonth(month());
    V4ShareSheet shown = sheet();
    EXPECT_EQ(shown.imageFacts({"words", "pace", "meet"}), (Facts{{"12,345", "words by voice"},
                                                                  {"3.0×", "faster than by hand"},
                                                                  {"1 h 5 min", "of meetings transcribed"}}))
        << "the default choice, words grouped";
    // The request names layout first, yet words come first in the result: the order belongs to the
    // sheet, not to the choice.
    EXPECT_EQ(shown.imageFacts({"layout", "words"}),
              (Facts{{"12,345", "words by voice"}, {"12345", "layout fixes"}}))
        << "layout fixes ungrouped";
    EXPECT_TRUE(shown.imageFacts({}).empty());
    V4ShareImage card = shown.shareImage({});
    EXPECT_EQ(card.saved, V4StatsModel::durationText(V4RootStatistics::model(st).savedSeconds()));
    EXPECT_EQ(card.month, "in March 2025");

    // The sheet made above is reused and reads the new month through its pointer. Of the three
    // default facts only words and meetings remain; pace stays in the choice and is left out when
    // the facts are built.
    showMonth(month(false));
    EXPECT_EQ(shown.imageFacts(V4ShareSheet::Choices{}.show).size(), 2u) << "no pace without a speed factor";
    EXPECT_TRUE(V4ShareSheet::Choices{}.show.contains("pace"));

    // Zero counts are still listed as facts. Pace is the one that drops out, since an empty month
    // has no speeds to compare.
    showMonth(MonthlyStatsMonth{});
    EXPECT_EQ(shown.imageFacts({"words", "pace", "meet", "layout"}),
              (Facts{{"0", "words by voice"}, {"0 min", "of meetings transcribed"}, {"0", "layout fixes"}}))
        << "a month without any activity";
    EXPECT_EQ(shown.shareImage({}).saved, "0 min");
}

TEST_F(V4ShareSheetTest, InRussianTheMonthLineTakesItsCaseAndTheFactsTheirPlurals) {
    useLanguage("ru");
    MonthlyStatsMonth record = month(false);
    // 22 and 5 take different Russian plural forms: a number ending in 2 (but not 12) takes
    // "слова", while 5 takes "исправлений".
    record.dictatedWords = 22;
    record.layoutCorrections = 5;
    showMonth(record);
    V4ShareSheet::Choices choices;
    choices.show = {"words", "layout"};
    V4ShareImage card = sheet().shareImage(choices);
    EXPECT_EQ(card.month, "в марте 2025");
    EXPECT_EQ(card.facts, (Facts{{"22", "слова голосом"}, {"5", "исправлений раскладки"}}));
}

TEST_F(V4ShareSheetTest, TheSheetOffersPaceOnlyWithASpeedFactorAndTogglesFacts) {
    showMonth(month(false));
    auto host = showSheet();
    EXPECT_EQ(host->find("share-fact-pace"), nullptr);
    EXPECT_NE(host->find("share-fact-layout"), nullptr);
    EXPECT_NE(host->findText("12345 layout fixes"), nullptr);
    EXPECT_NE(host->findText("12,345 words by voice"), nullptr);
    EXPECT_NE(host->findText("1 h 5 min of meetings transcribed"), nullptr);
    // Layout is not among the default facts, so this click adds it, and the next one removes
    // words. The sheet must still have a preview and an image to copy after both changes.
    click(*host, "share-fact-layout");
    click(*host, "share-fact-words");
    click(*host, "share-copy");
    EXPECT_NE(host->find("share-preview"), nullptr);
    ASSERT_TRUE(pastedImage());
    EXPECT_TRUE(shows(*host, "Image copied — paste it into a post or chat"));
}

TEST_F(V4ShareSheetTest, CopyPutsOnePngOfTheChosenFormatAndBackground) {
    showMonth(month());
    // Text left from before must be gone after the copy: pastedImage fails if a second item or
    // another type is present.
    desktop.pasteboard().setString("earlier text");
    auto host = showSheet();
    click(*host, "share-copy");
    std::optional<ui::Bitmap> post = pastedImage();
    ASSERT_TRUE(post);
    EXPECT_EQ(post->width(), 1080);
    EXPECT_EQ(post->height(), 1350);
    // A pixel this close to the corner shows the background alone, clear of the card's texts.
    EXPECT_EQ(post->pixel(2, 1).hex(), "#FCFDFE") << "day, as the light palette";

    click(*host, "Story 9:16");
    click(*host, "Night");
    // The second copy has to replace the first picture, as pastedImage again accepts a single
    // item.
    click(*host, "share-copy");
    std::optional<ui::Bitmap> story = pastedImage();
    ASSERT_TRUE(story);
    EXPECT_EQ(story->height(), 1920);
    EXPECT_EQ(story->pixel(2, 1).hex(), "#04060D");
}

TEST_F(V4ShareSheetTest, TheBackgroundFollowsThePaletteUntilPicked) {
    showMonth(month());
    // Nothing is picked before the first copy, so the night colour can come only from the dark
    // palette. The later click on Day must win over that palette.
    auto host = showSheet(sheet(true));
    click(*host, "share-copy");
    std::optional<ui::Bitmap> night = pastedImage();
    ASSERT_TRUE(night);
    EXPECT_EQ(night->pixel(2, 1).hex(), "#04060D") << "the dark palette's default";
    click(*host, "Day");
    click(*host, "share-copy");
    std::optional<ui::Bitmap> day = pastedImage();
    ASSERT_TRUE(day);
    EXPECT_EQ(day->pixel(2, 1).hex(), "#FCFDFE");
}

TEST_F(V4ShareSheetTest, SaveSuggestsTheShownMonthAndWritesTheFileThePanelNames) {
    // January differs from the clock's March, so the suggested name proves that the shown month is
    // used and not the current one.
    showMonth(month(), monthOf(2025, 1));
    std::filesystem::create_directories(file("").parent_path());
    // The panel answers with a name other than the suggested one. The file and the message must
    // both follow the answer.
    desktop.savePanels().script(platform::SavePanels::Answer::ok, file("mine.png"));
    auto host = showSheet();
    click(*host, "Square");
    click(*host, "share-save");
    std::vector<platform::SavePanels::Request> requests = desktop.savePanels().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].options.suggestedName, "marlet-2025-01.png");
    EXPECT_EQ(requests[0].options.allowedContentTypes, std::vector<std::string>{"public.png"});
    EXPECT_EQ(requests[0].sheetWindow, host->window().number()) << "a sheet on the key window";
    std::optional<ui::Bitmap> saved = ui::Bitmap::fromPngData(contents(file("mine.png")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->height(), 1080);
    EXPECT_TRUE(shows(*host, "Saved: mine.png"));
}

TEST_F(V4ShareSheetTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    showMonth(month());
    std::filesystem::create_directories(file("").parent_path());
    desktop.savePanels().script(platform::SavePanels::Answer::ok, file("marlet.png"));
    auto host = showSheet();
    click(*host, "share-save");
    const std::string first = contents(file("marlet.png"));
    // Stops the test if the first save wrote little or nothing, because comparing the file with an
    // empty original would prove nothing.
    ASSERT_GT(first.size(), 4096u);
    ASSERT_TRUE(shows(*host, "Saved: marlet.png"));

    click(*host, "Story 9:16"); // a larger picture, so the limit cuts it
    {
        // The limit is half the size of the first picture, so writing the larger one must fail
        // partway. The inner block ends the limit's life before the file is read back.
        const testing::FileSizeLimit half(first.size() / 2);
        click(*host, "share-save");
    }

    EXPECT_EQ(contents(file("marlet.png")), first);
    EXPECT_TRUE(shows(*host, "Not saved: marlet.png"));
    // The success message of the first save must be replaced by the failure, not left standing
    // beside it.
    EXPECT_FALSE(shows(*host, "Saved: marlet.png"));
}

TEST_F(V4ShareSheetTest, CancelAndOkWithoutAFileChangeNothing) {
    showMonth(month());
    auto host = showSheet();
    // Copying first leaves a message on the sheet. If it is still there after each panel answer,
    // the save has not reported anything, neither success nor failure.
    click(*host, "share-copy");
    for (auto answer : {platform::SavePanels::Answer::cancel, platform::SavePanels::Answer::okWithoutPath}) {
        desktop.savePanels().script(answer, file("never.png"));
        click(*host, "share-save");
        EXPECT_TRUE(shows(*host, "Image copied — paste it into a post or chat"));
        EXPECT_FALSE(std::filesystem::exists(file("never.png")));
    }
    // The panel did open both times, so it was the answer that stopped the save.
    EXPECT_EQ(desktop.savePanels().requests().size(), 2u);
}

TEST_F(V4ShareSheetTest, WithoutAnImageCopyAndSaveDoNothing) {
    showMonth(month());
    desktop.pasteboard().setString("kept");
    V4ShareSheet blind = sheet();
    // Stands in for a failed rendering: the sheet gets no bitmap for any card.
    blind.effects.render = [](const V4ShareImage&) { return std::optional<ui::Bitmap>(); };
    auto host = showSheet(blind);
    EXPECT_EQ(host->find("share-preview"), nullptr) << "the well stays empty";
    // Counted after the text is set and the sheet is shown, so a difference can come only from the
    // two clicks.
    std::int64_t changes = desktop.pasteboard().changeCount();
    click(*host, "share-copy");
    click(*host, "share-save");
    EXPECT_EQ(desktop.pasteboard().changeCount(), changes);
    EXPECT_EQ(desktop.pasteboard().string(), "kept");
    EXPECT_TRUE(desktop.savePanels().requests().empty());
    EXPECT_FALSE(shows(*host, "Image copied — paste it into a post or chat"));
}

TEST_F(V4ShareSheetTest, WithNoWindowThePanelStandsOnItsOwn) {
    showMonth(month());
    // Called on a sheet that is not in any window. The panel must still be requested, with 0 in
    // place of a window number; the message passed to the callback is of no interest here.
    sheet().saveImage({}, [](InterfaceText) {});
    ASSERT_EQ(desktop.savePanels().requests().size(), 1u);
    EXPECT_EQ(desktop.savePanels().requests()[0].sheetWindow, 0);
}

TEST_F(V4ShareSheetTest, ClicksOnTheCardStayAndTheBackdropOrCloseButtonClose) {
    showMonth(month());
    for (std::string_view closer : {"share-backdrop", "share-close"}) {
        // Set again on each pass, because the closer of the pass before has cleared the overlay.
        v4.setOverlay(V4Overlay::share());
        auto host = showSheet();
        click(*host, "Share your results");
        EXPECT_EQ(v4.overlay.get(), V4Overlay::share());
        if (closer == "share-backdrop") {
            // The backdrop is clicked through the desktop's input at a point near the window's
            // corner, outside the card. The clock then runs until idle so the click is handled
            // before the overlay is checked.
            desktop.inputEvents().click(host->screenPoint({20, 20}), platform::MouseButton::left, 1);
            clock.runUntilIdle();
        } else {
            click(*host, closer);
        }
        EXPECT_EQ(v4.overlay.get(), std::nullopt) << closer;
    }
}

TEST_F(V4ShareSheetTest, ADamagedMonthStillGivesFiniteTexts) {
    MonthlyStatsMonth damaged = month();
    // Each value strains the formatting in its own way: the largest integer, a NaN duration and an
    // infinite speech time that goes into the speed factor.
    damaged.dictatedWords = std::numeric_limits<std::int64_t>::max();
    damaged.meetingSeconds = std::numeric_limits<double>::quiet_NaN();
    damaged.measuredCappedSpeechWorkSeconds = std::numeric_limits<double>::infinity();
    damaged.measuredCappedDictatedCharacters = 1;
    showMonth(damaged);
    auto host = showSheet();
    std::string dump = host->dump();
    // Lower case lets one search catch "Inf" and "NaN" too. The parameter is unsigned char because
    // std::tolower is undefined for negative values, which bytes of UTF-8 text can be where char
    // is signed.
    std::transform(dump.begin(), dump.end(), dump.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(dump.find("inf"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("nan"), std::string::npos);
    for (const auto& [value, label] : sheet().imageFacts({"words", "pace", "meet", "layout"})) {
        EXPECT_EQ(value.find("inf"), std::string::npos) << value;
        EXPECT_EQ(value.find("nan"), std::string::npos) << value;
    }
}

} // namespace
} // namespace marlet
