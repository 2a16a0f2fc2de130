#include "settingswindow/V4DrawAhead.hpp"

#include "settings/V4State.hpp"
#include "settings/home/V4HomeFeature.hpp"
#include "settingswindow/V4OverlayLayer.hpp"
#include "settingswindow/V4PageRouter.hpp"
#include "settingswindow/rail/V4Nav.hpp"

#include <algorithm>
#include <string>

namespace marlet::V4DrawAhead {
namespace {

// The window's root for a state of its own, which the view keeps for as long as it is drawn.
struct AheadRoot {
    std::shared_ptr<V4State> v4;
    Root root;
    bool operator==(const AheadRoot& other) const { return v4 == other.v4; }
    ui::View body() const { return root(*v4); }
};

// The pages of the rail in its order, home first.
std::vector<V4Page> railPages() {
    std::vector<V4Page> pages{V4Nav::home().page};
    for (const V4Nav::Section& section : V4Nav::sections()) {
        for (const V4NavItem& item : section.items) {
            pages.push_back(item.page);
        }
    }
    return pages;
}

} // namespace

std::vector<ui::View> views(const V4State& v4, const PrefsState& st, const Root& root) {
    if (V4OverlayLayer::shown(v4)) {
        return {};
    }
    std::vector<ui::View> ahead;
    // The window's state with `change` made, drawn ahead when the window would show `page` for it.
    auto add = [&](V4Page page, const std::function<void(V4State&)>& change) {
        auto next = std::make_shared<V4State>();
        next->takeValuesOf(v4);
        change(*next);
        if (V4PageRouter::shownPage(*next, st) == page) {
            ahead.push_back(ui::View(AheadRoot{std::move(next), root}));
        }
    };
    const V4Page shown = V4PageRouter::shownPage(v4, st);
    if (shown == V4Page::history) {
        for (const char* tab : {"phrases", "commands", "clipboard"}) {
            if (v4.historyTab.get() != tab) {
                add(shown, [tab](V4State& next) { next.historyTab.set(tab); });
            }
        }
    } else if (shown == V4Page::home) {
        for (const V4HomeFeature feature : allV4HomeFeatures()) {
            if (v4.homeFeature.get() != feature) {
                add(shown, [feature](V4State& next) { next.homeFeature.set(feature); });
            }
        }
    }
    const std::vector<V4Page> pages = railPages();
    const auto at = std::ranges::find(pages, shown);
    if (at == pages.end()) {
        return ahead;
    }
    // As the rail's entries set them: home through its own entry.
    auto goTo = [](V4Page page) {
        return [page](V4State& next) { page == V4Page::home ? next.goHome() : next.setPage(page); };
    };
    if (at + 1 != pages.end()) {
        add(*(at + 1), goTo(*(at + 1)));
    }
    if (at != pages.begin()) {
        add(*(at - 1), goTo(*(at - 1)));
    }
    return ahead;
}

} // namespace marlet::V4DrawAhead
