#include "settingswindow/V4Root.hpp"

#include "design/MarletUndoToast.hpp"
#include "design/V4Glow.hpp"
#include "design/Water.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Stack.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4OverlayLayer.hpp"
#include "settingswindow/V4PageRouter.hpp"
#include "settingswindow/V4RootReactions.hpp"
#include "settingswindow/V4RootStatistics.hpp"
#include "settingswindow/notices/ThirdPartyNoticesView.hpp"
#include "settingswindow/rail/V4Rail.hpp"

#include <memory>

namespace marlet {
namespace {

constexpr std::size_t keptPages = 3;

// What the root keeps for its life, unless its caller keeps it: the pages' local state and its
// reactions.
struct RootSession {
    std::unique_ptr<V4Local> local;
    std::unique_ptr<V4RootReactions> reactions;
};

} // namespace

ui::View V4Root::body(ui::Context& context) const {
    const auto& session = context.state(std::make_shared<RootSession>()).get();
    if (!local && !session->local) {
        session->local = std::make_unique<V4Local>();
    }
    if (!reactions && !session->reactions) {
        session->reactions = std::make_unique<V4RootReactions>(*st, *v4, ctl);
    }
    const bool dark = context.environment().colorScheme == ui::ColorScheme::dark;
    const V4Palette p(dark, MarletMaterialPalette::current());
    V4State& state = *v4;

    (void)st->changes(); // a change sent without a field rebuilds what the root derives too
    V4Local* const pagesLocal = local ? local : session->local.get();
    ui::View pageArea =
        ui::View(V4RoutedPage{V4PageRouter::shownPage(state, *st), st, &state, pagesLocal, ctl, p})
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::top()})
            .environment<V4MonthSavedKey>(V4RootStatistics::monthSaved(*st, state));
    // A new page starts at the top: the scroll view takes the page as its identity. The pages shown
    // last are kept while away, so that going back to one updates it instead of building it anew.
    ui::View page = ui::ScrollView({.showsIndicators = false}, pageArea)
                        .id(ui::Id(std::string(rawValue(state.page()))))
                        .keptWhileAway(keptPages)
                        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
                        .accessibilityIdentifier("settings-page");
    ui::View columns = ui::HStack({.spacing = 0}, {V4Rail{v4, st, p}, page});
    // The columns keep a layer of their own only while something lies over them (a sheet, which blurs
    // them, a help card, the undo toast), so that what moves over them composites them again instead of
    // drawing them; else they draw straight into the window, and each card there is composited once.
    if (V4OverlayLayer::shown(state) || st->undo->offer.get()) {
        columns = columns.blur(V4OverlayLayer::blurRadius(state));
    }
    ui::View mainLayer =
        ui::ZStack(ui::Alignment::topLeading(), {columns, V4OverlayLayer::view(*st, state, ctl, p)});
    V4RootReactions* const rootReactions = reactions ? reactions : session->reactions.get();
    const Water water(dark, MarletMaterialPalette::current(), true);
    return mainLayer
        .overlay(ui::View(MarletUndoToast{st->undo}).padding({0, 0, 18, 0}), ui::Alignment::bottom())
        .coordinateSpace(std::string(coordinateSpace))
        // The glow is the costliest drawing of the window and never changes with the page: kept as
        // one image, composited again while nothing of it changes.
        .background(ui::View(V4Glow{dark}).blur(0))
        .foreground(p.ink())
        .frame(V4State::windowSize.width, V4State::windowSize.height)
        .sheet(state.licenses.binding(), [water] { return ui::View(ThirdPartyNoticesView{water}); })
        .onAppear([rootReactions] { rootReactions->shown(); })
        .accessibilityIdentifier("settings-root");
}

} // namespace marlet
