// The word diff of a polish and the card that shows it: which changes the card lists or keeps quiet
// about, its panel, place and timing, and the compose stage that takes its place.
#include "accessibility/ComposeStage.hpp"
#include "design/Water.hpp"
#include "lexicon/CardNote.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "polish/PolishCardController.hpp"
#include "polish/PolishDiff.hpp"
#include "polish/PolishSetting.hpp"
#include "polish/tests/PolishLaunchTest.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>

namespace marlet {
namespace {

using DiffEdit = PolishDiff::Edit;
using DiffKind = PolishDiff::Kind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PolishDiffTest : public marlet::testing::AppTest {};

TEST_F(PolishDiffTest, PairsWordsAndClassifiesEachChange) {
    const struct {
        std::string before;
        std::string after;
        std::vector<DiffEdit> edits;
    } cases[]{
        {"Привет, мир", "Привет, мир", {}},
        {"й", "\u0438\u0306", {}},
        {"привет мир", "Привет мир", {{"привет", "Привет", DiffKind::caseOnly}}},
        {"еще раз", "ещё раз", {{"еще", "ещё", DiffKind::yo}}},
        {"Еще раз", "ещё раз", {{"Еще", "ещё", DiffKind::yo}}},
        {"мир", "мир.", {{"мир", "мир.", DiffKind::punctuation}}},
        {"как дела", "как же дела", {{"как дела", "как же дела", DiffKind::word}}},
        {"...", "!!!", {{"...", "!!!", DiffKind::word}}},
        {"я шол и еще Раз",
         "я шёл и ещё раз",
         {{"шол", "шёл", DiffKind::word}, {"еще", "ещё", DiffKind::yo}, {"Раз", "раз", DiffKind::caseOnly}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PolishDiff::edits(c.before, c.after), c.edits) << c.before << " → " << c.after;
    }
    EXPECT_THAT(PolishDiff::words("из-за того, что it's--"), ElementsAre("из-за", "того", "что", "it's"));
}

TEST_F(PolishDiffTest, TheSummaryCountsEverythingButWordEdits) {
    const std::vector<DiffEdit> mixed{{"a", "a.", DiffKind::punctuation},
                                      {"b", "B", DiffKind::caseOnly},
                                      {"c", "C", DiffKind::caseOnly},
                                      {"еще", "ещё", DiffKind::yo},
                                      {"кот", "кит", DiffKind::word}};
    EXPECT_EQ(PolishDiff::summary(mixed), "знаки препинания · регистр: 2 · ё: 1");
    EXPECT_EQ(PolishDiff::summary({{"ежик", "ёжик", DiffKind::yo}}), "ё: 1");
    EXPECT_EQ(PolishDiff::summary({{"кот", "кит", DiffKind::word}}), "");
}

// Polishing on, the shipped word forms in the bundle.
class PolishCardTest : public marlet::testing::InstalledAppTest {
protected:
    void SetUp() override {
        (void)platform::Defaults::standard().set(PolishSetting::enabledKey, true);
        const auto models = bundle.resources() / "layout-models";
        std::filesystem::create_directories(models);
        std::filesystem::create_symlink(
            std::filesystem::path(MARLET_SOURCE_DIR) / "layout/models/ru_forms.fst", models / "ru_forms.fst");
    }
    void TearDown() override {
        card().hide();
        InstalledAppTest::TearDown();
    }
    static PolishCardController& card() { return PolishCardController::shared(); }
    platform::ui::HostingWindow* shown() {
        clock.runUntilIdle();
        const auto& panel = card().panel();
        return panel && panel->window().isVisible() ? panel.get() : nullptr;
    }
    // Eight different words of which only the first is a known word form.
    static std::vector<DiffEdit> eightWordEdits() {
        std::vector<DiffEdit> edits{{"кот", "кит", DiffKind::word}};
        for (int i = 1; i < 8; ++i) {
            edits.push_back({"фыв" + std::to_string(i), "фыва" + std::to_string(i), DiffKind::word});
        }
        return edits;
    }
};

TEST_F(PolishCardTest, EightWordEditsListSixRowsAndTheRestInTheCornerOfTheScreen) {
    card().show(eightWordEdits());
    auto* panel = shown();
    ASSERT_NE(panel, nullptr);
    for (int row = 0; row < 6; ++row) {
        EXPECT_NE(panel->find("polish-card-row-" + std::to_string(row)), nullptr) << row;
    }
    EXPECT_EQ(panel->find("polish-card-row-6"), nullptr);
    EXPECT_NE(panel->findText("и ещё 2"), nullptr) << panel->dump();
    EXPECT_NE(panel->find("polish-card-undo"), nullptr);
    EXPECT_EQ(panel->find("polish-card-summary"), nullptr);
    EXPECT_NE(panel->dump().find("text \"кот\""), std::string::npos);
    EXPECT_NE(panel->dump().find(" struck"), std::string::npos) << "the person's word is struck through";
    EXPECT_EQ(logCount("polish/card: 8 corrections shown (8 words)"), 1);

    const platform::Window& window = panel->window();
    EXPECT_TRUE(window.ignoresMouseEvents());
    EXPECT_FALSE(window.canBecomeKey());
    EXPECT_EQ(window.level(), 25);
    EXPECT_EQ(window.collectionBehavior(), 273u);
    const auto screen =
        desktop.screens().screenContaining(desktop.screens().flipped(desktop.inputEvents().mouseLocation()));
    ASSERT_TRUE(screen.has_value());
    const platform::Rect frame = window.frame();
    EXPECT_EQ(frame.origin, (platform::Point{screen->visibleFrame.maxX() - frame.size.width - 16,
                                             screen->visibleFrame.minY() + 16}));
    EXPECT_GE(frame.size.width, 190);

    clock.advance(3.9);
    EXPECT_NE(shown(), nullptr);
    clock.advance(0.1);
    EXPECT_EQ(shown(), nullptr) << "gone after 4 s";
}

TEST_F(PolishCardTest, TheCardsLinesTakeTheirFontsAndColoursOnTheWaterBackdrop) {
    const Water water(false, MarletMaterialPalette::current(), false);
    const platform::ui::Environment light;
    auto hex = [&](platform::ui::Color c) { return light.resolve(c).hex(); };
    auto expectLines = [](const std::string& dump, const std::vector<std::string>& patterns) {
        for (const auto& pattern : patterns) {
            EXPECT_TRUE(std::regex_search(dump, std::regex(pattern))) << pattern << "\n" << dump;
        }
    };
    card().show({{"кот", "кит", DiffKind::word}, {"еще", "ещё", DiffKind::yo}});
    ASSERT_NE(shown(), nullptr);
    expectLines(
        card().panel()->dump(),
        {"clip=rounded-rectangle\\(12\\)", "insets=12,14,12,14", "vstack \\([^)]*\\) spacing=7",
         "text \"Полировка\" \\([^)]*\\) font=11 fg=" + hex(water.ink3()),
         "hstack #polish-card-row-0 \\([^)]*\\) spacing=6",
         "text \"кот\" \\([^)]*\\) font=12 fg=" + hex(water.ink2()) + " struck",
         "text \"→\" \\([^)]*\\) font=11 fg=" + hex(water.ink3()),
         "text \"кит\" \\([^)]*\\) font=12 fg=" + hex(water.accent()),
         "text #polish-card-summary \"ё: 1\" \\([^)]*\\) font=11 fg=" + hex(water.ink3()),
         "text #polish-card-undo \"⌘Z — вернуть как было\" \\([^)]*\\) font=11 fg=" + hex(water.ink3()),
         "rounded-rectangle\\(12 continuous\\) \\([^)]*\\) stroke=" + hex(water.wash()) + " width=0.5"});
    card().showNote(InterfaceText::verbatim("Корректор не отвечает"), false);
    ASSERT_NE(shown(), nullptr);
    expectLines(
        card().panel()->dump(),
        {"text #polish-card-note \"Корректор не отвечает\" \\([^)]*\\) font=13 fg=" + hex(water.ink())});
}

TEST_F(PolishCardTest, WithoutAScreenTheCardSitsAtTheOrigin) {
    desktop.screens().setScreens({});
    card().showNote(InterfaceText::verbatim("Корректор не отвечает"), false);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(card().panel()->window().frame().origin, (platform::Point{0, 0}));
}

TEST_F(PolishCardTest, TheOtherChangesGoToTheSummaryLine) {
    card().show(
        {{"кот", "кит", DiffKind::word}, {"еще", "ещё", DiffKind::yo}, {"мир", "Мир", DiffKind::caseOnly}});
    auto* panel = shown();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->find("polish-card-row-0"), nullptr);
    EXPECT_EQ(panel->find("polish-card-row-1"), nullptr);
    EXPECT_NE(panel->findText("регистр: 1 · ё: 1"), nullptr) << panel->dump();
    EXPECT_EQ(panel->find("polish-card-more"), nullptr);
    EXPECT_EQ(logCount("polish/card: 3 corrections shown (1 words)"), 1);
}

TEST_F(PolishCardTest, NoCardForTypoFixesOrChangesVisibleInTheText) {
    card().show({{"превед", "привет", DiffKind::word}, {"еще", "ещё", DiffKind::yo}});
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(logCount("polish/card: staying silent — visible in the text or a typo fix (ё: 1)"), 1);

    card().show("я шол домой", "я шёл, домой");
    EXPECT_EQ(shown(), nullptr);
    card().show("кот идёт", "кот идёт");
    EXPECT_EQ(logCount("polish/card: staying silent — visible in the text or a typo fix (ё: 1)"), 1)
        << "equal texts give no edit and no line";

    card().show("кот идёт", "кит идёт");
    ASSERT_NE(shown(), nullptr) << "the routes' texts are diffed into word edits";
    EXPECT_NE(card().panel()->find("polish-card-row-0"), nullptr);
}

TEST_F(PolishCardTest, ANoteShowsTitleAndNoteAndABriefOneGoesSooner) {
    for (const bool brief : {true, false}) {
        card().showNote(InterfaceText::verbatim("Корректор не отвечает"), brief);
        auto* panel = shown();
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(panel->findText("Полировка"), nullptr);
        EXPECT_NE(panel->findText("Корректор не отвечает"), nullptr);
        EXPECT_EQ(panel->find("polish-card-undo"), nullptr);
        clock.advance(1.55);
        EXPECT_NE(shown(), nullptr) << brief;
        clock.advance(0.1);
        EXPECT_EQ(shown() == nullptr, brief) << "a brief note is gone after 1.6 s";
        clock.advance(2.4);
        EXPECT_EQ(shown(), nullptr) << "any note is gone after 4 s";
    }
    EXPECT_EQ(logCount("polish/card: reason shown"), 2);
}

TEST_F(PolishCardTest, ASecondCardReplacesTheFirstAndOutlivesItsTimer) {
    card().showNote(InterfaceText::verbatim("первая"), false);
    ASSERT_NE(shown(), nullptr);
    clock.advance(3);
    card().showNote(InterfaceText::verbatim("вторая"), false);
    auto* second = shown();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->findText("первая"), nullptr);
    clock.advance(1.5);
    EXPECT_EQ(shown(), second) << "the first card's timer is cancelled";
    clock.advance(2.5);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(PolishCardTest, TheComposeStageKeepsWhatTheCardWouldShowAndPolishOffShowsNothing) {
    ComposeStage::setActive(true);
    card().show(eightWordEdits());
    card().showNote(InterfaceText::verbatim("Корректор не отвечает"), true);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(card().panel(), nullptr) << "no panel is made";
    EXPECT_THAT(card().stageLog(), ElementsAre("", "Корректор не отвечает"));
    EXPECT_EQ(logCount("polish/card: card suppressed on the stand — 1 word edits"), 1);
    EXPECT_EQ(logCount("polish/card: note suppressed on the stand (21 chars)"), 1);

    card().clearStageLog();
    PolishSetting::setEnabled(false);
    const auto cardLines = logLinesStarting("polish/card").size();
    card().show(eightWordEdits());
    card().showNote(InterfaceText::verbatim("Корректор не отвечает"), true);
    EXPECT_THAT(card().stageLog(), IsEmpty());
    EXPECT_EQ(logLinesStarting("polish/card").size(), cardLines) << "polish off: no effect and no log";
}

TEST_F(PolishCardTest, TurningPolishOffHidesTheCard) {
    card().showNote(InterfaceText::verbatim("Корректор не отвечает"), false);
    ASSERT_NE(shown(), nullptr);
    PolishSetting::setEnabled(false);
    EXPECT_EQ(shown(), nullptr);
}

// The launched app hands the notes of the layers below polish up to the card.
class PolishCardNoteTest : public marlet::testing::PolishLaunchTest {};

TEST_F(PolishCardNoteTest, ANotePostedBelowPolishReachesTheCard) {
    launchForPolish();
    CardNote::show(InterfaceText::verbatim("Не удалось безопасно прочитать выделение"), true);
    clock.runUntilIdle();
    const auto panel = PolishCardController::shared().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->findText("Не удалось безопасно прочитать выделение"), nullptr);
    clock.advance(1.6);
    EXPECT_FALSE(panel->window().isVisible());
}

} // namespace
} // namespace marlet
