/*
 * Checks the last onboarding step: its heading, the try-out area, the presence card and the
 * overview of features. Texts and layout are read from views shown in a test window, while the
 * heading and the list of features are also checked through static functions without a window. The
 * model's phase, the put-off flag, the stored settings and the enabled keyboard layouts are the
 * inputs, and a test that changes one lets pending work run or shows a new window before it looks.
 * The colour checks switch to the water colour way first, so that the card opacities matter in the
 * dark.
 */
#include "onboarding/views/OnboardingReadyStep.hpp"

#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "onboarding/views/OnboardingFeatureOverview.hpp"
#include "onboarding/views/OnboardingFeatureTile.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/ui/Format.hpp"
#include "presence/MarletPreviewArtwork.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

namespace ui = platform::ui;
using Phase = VoiceModelPreparationPhase;
using Heading = OnboardingReadyStep::Heading;

// Sets the step to ready in the constructor. This is the step of the onboarding, not the model's
// phase: the try-out needs a call to ready() as well.
class OnboardingReadyStepTest : public testing::OnboardingViewTest {
protected:
    OnboardingReadyStepTest() { state.step.set(OnboardingStep::ready); }

    std::shared_ptr<HostingWindow> showStep(ui::ColorScheme scheme = ui::ColorScheme::light) {
        return showView(OnboardingReadyStep{inputs()}, {1040, 560}, scheme);
    }
    // Cuts the colour out of the node's own dump line, from after "shadow=" to the next space.
    // With "shadow=" at 10 and the space at 18, one character is taken, from 17. A node without a
    // shadow gives an empty string; its children aren't searched.
    static std::string shadowOf(ui::Node& node) {
        const std::string line = ui::dumpLine(node);
        const std::size_t at = line.find("shadow=");
        return at == std::string::npos ? std::string() : line.substr(at + 7, line.find(' ', at) - at - 7);
    }
    void enableCyrillic(bool on) {
        auto& sources = desktop.inputSources();
        if (on) {
            sources.enable(platform::InputSources::russianID);
        } else {
            sources.disable(platform::InputSources::russianID);
        }
        // Lets whatever follows the enabled layouts catch up before the caller reads the features
        // or shows a view.
        clock.runUntilIdle();
    }
};

// The heading follows the model, and a download put off wins over every phase.
TEST_F(OnboardingReadyStepTest, TheHeadingFollowsTheModelUnlessTheDownloadWasPutOff) {
    using Shown = std::pair<std::string, std::optional<std::string>>;
    // Turns a heading into plain strings, so two headings compare by what the user reads. The body
    // stays optional, which keeps "no body" apart from an empty one.
    const auto shown = [](const Heading& heading) {
        return Shown{heading.title.resolved(),
                     heading.body ? std::optional(heading.body->resolved()) : std::nullopt};
    };
    const Shown waiting{"Готовим голосовой ввод.",
                        "Когда голосовой ввод будет готов, можно попробовать диктовку."};
    const Shown deferred{"Настройку можно завершить.",
                         "Чтобы пользоваться диктовкой, скачайте модель в Настройках → Диктовка."};
    // The four phases before the model is ready or has failed share one heading, so moving between
    // them doesn't change the text.
    for (Phase phase : {Phase::idle, Phase::downloading, Phase::verifying, Phase::loading}) {
        EXPECT_EQ(shown(OnboardingReadyStep::heading(false, phase)), waiting);
    }
    EXPECT_EQ(shown(OnboardingReadyStep::heading(false, Phase::ready)),
              (Shown{"Marlet готова.", std::nullopt}));
    // A failure has a title of its own but keeps the body of the waiting heading.
    EXPECT_EQ(shown(OnboardingReadyStep::heading(false, Phase::failed)),
              (Shown{"Не удалось подготовить голосовой ввод", waiting.second}));
    // Takes a phase from the start, the success and the failure; with the download put off, all
    // three give the same heading.
    for (Phase phase : {Phase::idle, Phase::ready, Phase::failed}) {
        EXPECT_EQ(shown(OnboardingReadyStep::heading(true, phase)), deferred);
    }

    auto host = showStep();
    EXPECT_NE(host->findText(waiting.first), nullptr);
    EXPECT_NE(host->find(OnboardingReadyStep::bodyIdentifier), nullptr);
    // The window shown above is kept, so the new title proves that the view follows the model.
    ready();
    EXPECT_NE(host->findText("Marlet готова."), nullptr) << "the heading moves with the model by itself";
    EXPECT_EQ(host->find(OnboardingReadyStep::bodyIdentifier), nullptr) << "the ready title stands alone";
}

// The try-out sits between the presence and the overview only while the model is ready, put off or not.
TEST_F(OnboardingReadyStepTest, TheTryOutShowsOnlyWhileTheModelIsReady) {
    auto host = showStep();
    EXPECT_EQ(host->find(OnboardingReadyStep::tryOutIdentifier), nullptr);
    ready();
    ASSERT_NE(host->find(OnboardingReadyStep::tryOutIdentifier), nullptr);
    const ui::Rect tryOut = node(*host, OnboardingReadyStep::tryOutIdentifier).frame();
    // The order on screen is checked by frames: the title ends above the try-out, and the try-out
    // ends above the overview.
    EXPECT_LT(node(*host, OnboardingReadyStep::titleIdentifier).frame().maxY(), tryOut.minY());
    EXPECT_LT(tryOut.maxY(), node(*host, OnboardingFeatureOverview::identifier).frame().minY());
    // Putting the download off changes the heading but not the try-out, which depends on the model
    // alone.
    state.modelDownloadDeferred.set(true);
    clock.runUntilIdle();
    EXPECT_NE(host->find(OnboardingReadyStep::tryOutIdentifier), nullptr) << "put off, yet ready";
    // A model that was ready can still fail, and the try-out has to go away again in the window
    // already shown.
    model->fail(InterfaceText::verbatim("gone"));
    clock.runUntilIdle();
    EXPECT_EQ(host->find(OnboardingReadyStep::tryOutIdentifier), nullptr);
}

// The presence card names where the app lives and sizes its picture in one slot: the bar icon at
// 24 points, the artwork by the orb design.
TEST_F(OnboardingReadyStepTest, ThePresenceCardNamesThePlaceAndSizesItsPicture) {
    // Supplies a plain 18 x 18 bitmap as the bar icon. The card must still show it at 24 x 24, so
    // the size comes from the slot and not from the image.
    MarletPreviewArtwork::setBarIconMaker([] { return std::make_shared<const ui::Bitmap>(18, 18); });
    struct Case {
        PresenceStyle presence;
        AppOrbStyle orb;
        const char* label;
        ui::Size picture;
    };
    // The light orb takes 86 x 58 and the water orb 62 x 46. The last row also has the water orb
    // but expects 24 x 24: for the bar icon the presence style decides the size, not the orb.
    const Case cases[] = {
        {PresenceStyle::drop, AppOrbStyle::light, "Marlet — у верхнего края", {86, 58}},
        {PresenceStyle::dropBottomLeft, AppOrbStyle::light, "Marlet — слева внизу", {86, 58}},
        {PresenceStyle::dropBottomRight, AppOrbStyle::water, "Marlet — справа внизу", {62, 46}},
        {PresenceStyle::barIcon, AppOrbStyle::water, "Marlet — в строке меню", {24, 24}},
    };
    for (const Case& c : cases) {
        auto host = showView(OnboardingPresenceCard{c.presence, c.orb}, {372, 90});
        EXPECT_NE(host->findText(c.label), nullptr) << c.label;
        EXPECT_NE(host->findText("Наведите на свет — откроется панель."), nullptr);
        ui::Node& picture = node(*host, OnboardingPresenceCard::pictureIdentifier);
        EXPECT_EQ(picture.frame().size, c.picture) << c.label;
        const std::string tree = ui::dumpTree(picture);
        // Works in both directions: the bar icon must be in the tree for its own style and must
        // not be in it for the three drops.
        EXPECT_EQ(tree.find("bar-icon") != std::string::npos, c.presence == PresenceStyle::barIcon) << tree;
        host->window().close();
    }

    // Stores a value that isn't a known style, then has the state read the settings again, since
    // the step takes the style from the state.
    ASSERT_TRUE(defaults.set("presenceStyle", std::string("sideways")));
    state.refreshFromSettings();
    auto host = showStep();
    EXPECT_NE(host->findText("Marlet — у верхнего края"), nullptr) << "an unknown style reads as the drop";
}

// The tour names each feature as Settings does, in English and in Russian.
TEST_F(OnboardingReadyStepTest, TheOverviewNamesEachFeatureAsSettingsDoes) {
    // The string tables go into a bundle of the test's own under its home folder, so both
    // languages resolve from installed tables.
    testing::FixtureBundle bundle(home() / "Applications");
    testing::installAppStrings(bundle, {"en", "ru"});
    // Pairs the id of a feature with the name used in Settings. The layout fix has no entry, and
    // the loop below passes over a feature that isn't listed.
    const std::map<std::string, V4Text> settingsNames{{"commands", V4Text("Voice commands")},
                                                      {"selection", V4Text("Actions for selected text")},
                                                      {"meetings", V4Text("Meeting transcripts")},
                                                      {"polish", V4Text("Proofreading")},
                                                      {"clipboard", V4Text("Clipboard history")}};
    for (const char* language : {"en", "ru"}) {
        // The language is selected before the features are built and the names resolved, so both
        // sides of the comparison are in the same language.
        ASSERT_TRUE(AppLanguage::select(language, defaults));
        for (const OnboardingFeature& f : OnboardingFeatureOverview::features(OnboardingSkin{false}.text())) {
            if (auto name = settingsNames.find(f.id); name != settingsNames.end()) {
                EXPECT_EQ(f.title.resolved(), name->second.resolved()) << language << " " << f.id;
            }
        }
        EXPECT_EQ(Localization::string("prefs.home.correction", "Исправление ошибок"),
                  V4Text("Proofreading").resolved())
            << language << ": the key recorder names the proofreading key's feature";
    }
}

// The overview always shows the six features in order; the layout fix is dimmed while no Cyrillic
// layout is enabled, and the card's shadow and the try-out's follow the scheme.
TEST_F(OnboardingReadyStepTest, TheOverviewShowsSixTilesAndDimsAnUnavailableLayoutFix) {
    // The try-out exists only with a ready model, and its shadow is read further down; without
    // this call that lookup would find no node.
    ready();
    const std::vector<std::string> ids{"commands", "selection", "meetings", "polish", "layout", "clipboard"};
    for (bool cyrillic : {false, true}) {
        enableCyrillic(cyrillic);
        const auto features = OnboardingFeatureOverview::features(OnboardingSkin{false}.text());
        std::vector<std::string> seen;
        for (const OnboardingFeature& f : features) {
            seen.push_back(f.id);
            // Reads as: available unless it is the layout fix without a Cyrillic layout. "polish"
            // is expected to be available in both rounds, "layout" only in the second.
            EXPECT_EQ(f.available, f.id != "layout" || cyrillic) << f.id;
        }
        // Comparing the whole list fixes the number and the order of the tiles; a feature that
        // can't be used keeps its place.
        EXPECT_EQ(seen, ids);
        auto host = showStep();
        ui::Node& overview = node(*host, OnboardingFeatureOverview::identifier);
        ui::Node* layoutTile = host->findText("Автоисправление раскладки");
        // The tile must be shown in both rounds, since an unavailable feature is dimmed and not
        // hidden.
        ASSERT_NE(layoutTile, nullptr);
        const std::string dump = ui::dumpTree(overview);
        // The dimming is looked for in the overview's tree alone, so opacities elsewhere in the
        // step don't count. The number is formatted from the tile's constant, and changing that
        // constant needs no edit here.
        EXPECT_EQ(dump.find("opacity=" + ui::formatNumber(OnboardingFeatureTile::unavailableOpacity)) !=
                      std::string::npos,
                  !cyrillic)
            << dump;
        host->window().close();
    }

    // Under a unified dark appearance cardFill ignores its opacities, so the dark fills below can
    // be told apart only in a colour way like this one.
    useWaterColourWay();
    for (auto [scheme, opacity] :
         {std::pair{ui::ColorScheme::light, 0.07}, std::pair{ui::ColorScheme::dark, 0.08}}) {
        auto host = showStep(scheme);
        const bool dark = scheme == ui::ColorScheme::dark;
        const Water plain = OnboardingSkin{dark}.plain();
        // One expected shadow serves the overview and the try-out, which must therefore match each
        // other as well: the second accent at 0.07 in the light and 0.08 in the dark.
        const std::string expected = hexOf(plain.accent2().opacity(opacity), scheme);
        ui::Node& overview = node(*host, OnboardingFeatureOverview::identifier);
        EXPECT_EQ(shadowOf(overview), expected);
        EXPECT_EQ(shadowOf(node(*host, OnboardingReadyStep::tryOutIdentifier)), expected);
        const std::string fill = "fill=" + hexOf(OnboardingSkin::cardFill(dark, 0.62, 0.78), scheme);
        EXPECT_NE(ui::dumpTree(overview).find(fill), std::string::npos) << fill;
        // The presence card starts from other opacities than the overview, 0.86 in the dark and
        // 0.82 in the light, and has a further opacity of 0.68 applied to the result.
        const std::string presence =
            "fill=" + hexOf(OnboardingSkin::cardFill(dark, 0.86, 0.82).opacity(0.68), scheme);
        EXPECT_NE(host->dump().find(presence), std::string::npos) << "the presence card " << presence;
        host->window().close();
    }
}

} // namespace
} // namespace marlet
