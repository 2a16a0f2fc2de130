/*
 * Checks the top of the tour: the brand text, the language menu and the panel that follows the
 * speech model. The fixture keeps one panel on screen, and tests drive it through the shared state
 * or the model, then read its headline, line and dot by identifier. `text` and `dot` read the tree
 * as it stands, so a change made directly on the state is followed by a clock run first. The byte
 * line is also checked without a window, through the static `statusLine`.
 */
#include "common/AppIdentity.hpp"
#include "common/AppLanguage.hpp"
#include "common/ByteCount.hpp"
#include "dictation/ModelChoice.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/views/OnboardingHeaderBrand.hpp"
#include "onboarding/views/OnboardingLanguageMenu.hpp"
#include "onboarding/views/OnboardingModelStatusPanel.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/foundation/Environment.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Phase = VoiceModelPreparationPhase;
using Reading = OnboardingModelStatusPanel::Reading;

class OnboardingHeaderTest : public testing::OnboardingViewTest {
protected:
    std::shared_ptr<HostingWindow> panel = showView(OnboardingModelStatusPanel{inputs()}, {320, 90});

    std::string text(std::string_view identifier) {
        return node(*panel, identifier).blueprint().textContent(node(*panel, identifier));
    }
    std::string dot() { return ui::dumpTree(node(*panel, "onboarding-model-dot")); }
};

TEST_F(OnboardingHeaderTest, TheBrandGreetsOnAFullRunsWelcomeStepAndNamesTheAppElsewhere) {
    auto brand = showView(OnboardingHeaderBrand{inputs()}, {400, 40});
    EXPECT_NE(brand->findText("Привет, это Marlet."), nullptr);
    state.step.set(OnboardingStep::permissions);
    clock.runUntilIdle();
    EXPECT_NE(brand->findText(AppIdentity::current().name), nullptr);
    // Back on the welcome step, so that the kind of run is the only thing left to replace the
    // greeting.
    state.step.set(OnboardingStep::welcome);
    state.permissionsOnly.set(true);
    clock.runUntilIdle();
    EXPECT_NE(brand->findText(AppIdentity::current().name), nullptr) << "a permissions-only run";
}

TEST_F(OnboardingHeaderTest, TheLanguageMenuOffersTheSixteenLanguagesByTheirOwnNamesAndMarksNone) {
    auto menu = showView(OnboardingLanguageMenu{inputs()}, {300, 40});
    std::vector<std::string> titles;
    std::vector<bool> marked;
    // The handler is set before the click that opens the menu, because it collects the titles and
    // marks and then picks Ukrainian. If no menu opened, the lists would stay empty and the checks
    // below would fail.
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& open) {
        titles = open.titles();
        for (const auto& item : open.menu().items()) {
            marked.push_back(item->state() == platform::MenuItem::State::on);
        }
        open.click("onboarding-language-uk");
    });
    click(*menu, OnboardingLanguageMenu::identifier);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"English", "العربية", "Tiếng Việt", "Ελληνικά", "Bahasa Indonesia",
                                        "Español", "Italiano", "Deutsch", "Nederlands", "Polski", "Português",
                                        "Русский", "Türkçe", "Українська", "Français", "日本語"}));
    EXPECT_EQ(marked, std::vector<bool>(16, false));
    EXPECT_EQ(acted, (std::vector<std::string>{"language uk"}));
    EXPECT_EQ(ui::accessibilityElements(*menu->graph().root()).front().reading, "Язык приложения");

    state.interfaceLanguage.set("ru");
    clock.runUntilIdle();
    EXPECT_NE(menu->findText("Русский"), nullptr);
    // The environment is set before the state changes, so the redraw that follows already finds
    // German as the language in use.
    platform::Environment::current().set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
    platform::Environment::current().set("MARLET_UI_LANGUAGE_OVERRIDE", "de");
    state.interfaceLanguage.set(std::string(AppLanguage::systemCode));
    clock.runUntilIdle();
    EXPECT_NE(menu->findText("Deutsch"), nullptr) << "the system choice shows the language in use\n"
                                                  << menu->dump();
}

// One row per case of the panel: the headline and its dot, then the progress with the amounts or
// the model's name, the failure with its retry link, or the hint of a download put off.
TEST_F(OnboardingHeaderTest, ThePanelShowsEachPhaseOfTheModelWithItsDotAndSecondRow) {
    // Two sets of colours are in play: the accent glow comes from the plain one, the fill of the
    // failure dot from the text one.
    const Water plain = OnboardingSkin{false}.plain();
    const Water warm = OnboardingSkin{false}.text();
    // The glow's radius tells the phases apart: 6 while the model is being prepared, 3 once it is
    // ready.
    const std::string accentGlow6 = "shadow=" + hexOf(plain.accent2().opacity(0.52)) + " 6 0,0";
    EXPECT_EQ(text("onboarding-model-headline"), "Голосовой ввод готовится");
    EXPECT_NE(dot().find(accentGlow6), std::string::npos) << dot();
    EXPECT_NE(panel->find("onboarding-model-progress-fill"), nullptr);

    const std::int64_t total = NativePilotAssets::artifact().bytes;
    downloading(200'000'000, total, 0.28);
    EXPECT_EQ(text("onboarding-model-headline"), "Голосовой ввод готовится");
    EXPECT_EQ(text("onboarding-model-line"),
              "Скачано " + formatByteCount(200'000'000, 3) + " из " + formatByteCount(total, 3));

    // All bytes are in but the model is not loading yet, so the headline turns to checking while
    // the line keeps the amounts, now the same number twice.
    downloading(total, total, 1);
    EXPECT_EQ(text("onboarding-model-headline"), "Проверяем голосовой ввод");
    EXPECT_EQ(text("onboarding-model-line"),
              "Скачано " + formatByteCount(total, 3) + " из " + formatByteCount(total, 3));

    loading();
    EXPECT_EQ(text("onboarding-model-headline"), "Запускаем голосовой ввод");
    // From loading on, the line gives the model's short title in place of the amounts.
    const std::string name = ModelChoice::selected()->shortTitle;
    EXPECT_EQ(text("onboarding-model-line"), name);

    ready();
    EXPECT_EQ(text("onboarding-model-headline"), "Голосовой ввод готов");
    EXPECT_NE(dot().find("shadow=" + hexOf(plain.accent2().opacity(0.52)) + " 3 0,0"), std::string::npos)
        << dot();
    EXPECT_EQ(text("onboarding-model-line"), name);
    // The stored selection becomes an id that matches no model, and a second panel is built after
    // the write; it falls back to the name Parakeet.
    ASSERT_TRUE(defaults.set("selectedModelID", std::string("gone-model")));
    auto unknown = showView(OnboardingModelStatusPanel{inputs()}, {320, 90});
    EXPECT_NE(unknown->findText("Parakeet"), nullptr) << "a selection the catalogue does not know";

    // A failure puts its own text on the line, takes the progress bar away and brings the retry
    // link.
    model->fail(InterfaceText::verbatim("The disk is full"));
    clock.runUntilIdle();
    EXPECT_EQ(text("onboarding-model-headline"), "Не удалось подготовить голосовой ввод");
    EXPECT_NE(dot().find("fill=" + hexOf(warm.warm())), std::string::npos) << dot();
    EXPECT_EQ(text("onboarding-model-line"), "The disk is full");
    EXPECT_EQ(panel->find("onboarding-model-progress-fill"), nullptr);
    click(*panel, OnboardingModelStatusPanel::retryIdentifier);
    EXPECT_EQ(acted, (std::vector<std::string>{"retry"}));

    // The failure is left standing while the download is put off, so both conditions hold at once:
    // the words and the missing link follow the deferral, and the dot stays warm.
    state.modelDownloadDeferred.set(true);
    clock.runUntilIdle();
    EXPECT_EQ(text("onboarding-model-headline"), "Модель речи не скачана");
    EXPECT_EQ(text("onboarding-model-line"), "Скачать позже: Настройки → Диктовка");
    EXPECT_EQ(panel->find(OnboardingModelStatusPanel::retryIdentifier), nullptr) << "no retry while put off";
    EXPECT_NE(dot().find("fill=" + hexOf(warm.warm())), std::string::npos)
        << "only the dot tells the failure";
}

TEST_F(OnboardingHeaderTest, TheByteLineNamesTheTotalOnlyOnceItIsKnown) {
    const std::string received = formatByteCount(5'000'000, 3);
    // Zero and a negative total both count as unknown and leave out the second amount.
    for (std::int64_t unknown : {0, -1}) {
        EXPECT_EQ(OnboardingModelStatusPanel::statusLine(
                      {Phase::downloading, 0.1, 5'000'000, unknown, InterfaceText(), false}),
                  "Скачано " + received);
    }
    // One byte is the smallest total that is named, even with 5,000,000 bytes received: the line
    // does not weigh one against the other.
    EXPECT_EQ(OnboardingModelStatusPanel::statusLine(
                  {Phase::downloading, 0.1, 5'000'000, 1, InterfaceText(), false}),
              "Скачано " + received + " из " + formatByteCount(1, 3));
    EXPECT_EQ(OnboardingModelStatusPanel::statusLine({Phase::failed, 0, 0, 0, InterfaceText(), false}), "")
        << "an empty failure text leaves the line empty";
}

TEST_F(OnboardingHeaderTest, AttentionLightsThePanelAndGrowsItAboutItsCentre) {
    const Water plain = OnboardingSkin{false}.plain();
    state.modelAttention.set(true);
    // The panel is short of its full scale at 0.09 s and has reached it at 0.19 s, so the growth
    // ends between the two. The way back is given 0.2 s.
    clock.advance(0.09);
    EXPECT_EQ(dumpOf(node(*panel, "onboarding-model-status")).find("scale=1.018,1.018"), std::string::npos)
        << "on its way";
    clock.advance(0.1);
    const std::string lit = panel->dump();
    EXPECT_NE(lit.find("scale=1.018,1.018"), std::string::npos) << lit;
    EXPECT_NE(lit.find("fill=" + hexOf(plain.accent2().opacity(0.08))), std::string::npos);
    EXPECT_NE(lit.find("stroke=" + hexOf(plain.accent2().opacity(0.28)) + " width=0.8"), std::string::npos);
    state.modelAttention.set(false);
    clock.advance(0.2);
    EXPECT_NE(dumpOf(node(*panel, "onboarding-model-status")).find("scale=1,1"), std::string::npos);
}

} // namespace
} // namespace marlet
