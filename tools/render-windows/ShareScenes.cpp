// The statistics page's help cards and share sheet as render-windows draws them, over the month of
// the statistics fixture that the statistics scenes wrote: both help cards light and dark over the
// settings backdrop, the share card in its formats by day and night at one pixel a point, and the
// share sheet light, dark and compact.
#include "design/V4Glow.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4State.hpp"
#include "settings/home/V4HelpCard.hpp"
#include "settings/home/V4ShareImage.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/home/V4ShareSheet.hpp"
#include "stats/MonthlyStats.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <memory>
#include <vector>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

V4StatsModel fixtureMonth() {
    const platform::Date now = StatsFixture::defaultNow();
    return V4StatsModel(MonthlyStats::snapshot(now), now);
}

ui::View onBackdrop(ui::ColorScheme scheme, ui::View content) {
    bool dark = scheme == ui::ColorScheme::dark;
    return ui::ZStack(ui::Alignment::topLeading(), {V4Glow{dark}, std::move(content)})
        .frame(V4State::windowSize.width, V4State::windowSize.height, ui::Alignment::topLeading())
        .foreground(V4Palette::current(scheme).ink());
}

ui::View helpCard(ui::ColorScheme scheme, V4Help kind) {
    // Beside the statistics page's nudge, near the window's top right.
    ui::Rect anchor{{640, 28}, {16, 16}};
    return onBackdrop(scheme, V4HelpCard{kind, anchor, V4State::windowSize, fixtureMonth(),
                                         V4Palette::current(scheme), [] {}});
}

V4ShareImage shareCard(V4ShareFormat format, bool night) {
    // The sheet's default facts, as its first preview shows them.
    struct Sheet {
        PrefsState st{StatsFixture::defaultNow()};
        V4State v4;
    };
    Sheet sheet;
    V4ShareSheet::Choices choices;
    choices.format = format;
    choices.night = night;
    return V4ShareSheet{&sheet.st, &sheet.v4, V4Palette::current(ui::ColorScheme::light)}.shareImage(choices);
}

struct ShareSceneWindow {
    PrefsState st{StatsFixture::defaultNow()};
    V4State v4;
};

ui::View shareSheet(ui::ColorScheme scheme, bool compact) {
    static std::vector<std::unique_ptr<ShareSceneWindow>> windows;
    windows.push_back(std::make_unique<ShareSceneWindow>());
    ShareSceneWindow& window = *windows.back();
    window.v4.compact = compact;
    window.st.statsMonth.set(StatsFixture::defaultNow());
    return onBackdrop(scheme, ui::View(V4ShareSheet{&window.st, &window.v4, V4Palette::current(scheme)})
                                  .frame(V4State::windowSize.width, V4State::windowSize.height));
}

} // namespace

void addShareScenes(SceneList& scenes) {
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        std::string suffix = scheme == ui::ColorScheme::dark ? "-dark" : "-light";
        for (V4Help kind : {V4Help::howcount, V4Help::potential}) {
            scenes.add({.name = "help-card-" + std::string(rawValue(kind)) + suffix,
                        .size = V4State::windowSize,
                        .view = [scheme, kind] { return helpCard(scheme, kind); },
                        .scheme = scheme,
                        .settles = true});
        }
        scenes.add({.name = "share-sheet" + suffix,
                    .size = V4State::windowSize,
                    .view = [scheme] { return shareSheet(scheme, false); },
                    .scheme = scheme});
    }
    scenes.add({.name = "share-sheet-compact", .size = V4State::windowSize, .view = [] {
                    return shareSheet(ui::ColorScheme::light, true);
                }});
    struct Card {
        const char* name;
        V4ShareFormat format;
        bool night;
    };
    for (Card card : {Card{"share-card-post-day", V4ShareFormat::post, false},
                      Card{"share-card-post-night", V4ShareFormat::post, true},
                      Card{"share-card-square-day", V4ShareFormat::square, false},
                      Card{"share-card-story-night", V4ShareFormat::story, true}}) {
        scenes.add({.name = card.name,
                    .size = pixelSize(card.format),
                    .view = [card] { return ui::View(shareCard(card.format, card.night)); },
                    .scale = 1,
                    .background = std::nullopt});
    }
}

} // namespace marlet::tools
