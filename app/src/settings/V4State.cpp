/*
 * Keeps the page, the search and the rail's expansion consistent with each other. The page and
 * search setters can only expand the rail; collapsing is left to `open` and `toggleNavigation`,
 * which write the flag themselves.
 */
#include "settings/V4State.hpp"

#include "common/HorizontalSpace.hpp"

namespace marlet {
namespace {

bool collapsesRail(V4Page page) {
    return page == V4Page::home || page == V4Page::account;
}

} // namespace

void V4State::setPage(V4Page page) {
    page_.set(page);
    if (!collapsesRail(page)) {
        expandIfCollapsed();
    }
}

void V4State::setQuery(std::string query) {
    query_.set(std::move(query));
    // Spaces and tabs count as white space; line breaks are content.
    if (!trimmedHorizontalSpace(query_.get()).empty()) {
        // An empty or blank search leaves the rail as it is, so the methods below can clear the
        // search without expanding it.
        expandIfCollapsed();
    }
}

platform::ui::Binding<std::string> V4State::queryBinding() {
    // Both closures hold `this`, so the state must outlive the binding.
    return platform::ui::Binding<std::string>([this] { return query(); },
                                              [this](std::string text) { setQuery(std::move(text)); });
}

void V4State::open(V4Page page) {
    setQuery(std::string());
    setPage(page);
    // Written last because `setPage` never collapses: opening home with the rail expanded needs
    // this write to close it.
    navExpanded_.set(!collapsesRail(page));
}

void V4State::goHome() {
    setQuery(std::string());
    setPage(V4Page::home);
    // `setPage` does not expand for home, so it is done here.
    navExpanded_.set(true);
}

void V4State::toggleNavigation() {
    const bool expanded = navExpanded_.get();
    if (expanded) {
        setQuery(std::string());
    }
    navExpanded_.set(!expanded);
}

void V4State::revealDisclosure() {
    // Expanded before the counter changes, so an observer of the request already finds the rail
    // open.
    navExpanded_.set(true);
    // Wraps rather than overflows: only the change is watched.
    disclosureFocus_.set(static_cast<std::int64_t>(static_cast<std::uint64_t>(disclosureFocus_.get()) + 1));
}

platform::ui::Subscription V4State::observePage(std::function<void(V4Page)> changed) const {
    return page_.observe(std::move(changed));
}

platform::ui::Subscription V4State::observeDisclosureFocus(std::function<void()> changed) const {
    return disclosureFocus_.observe([changed = std::move(changed)](const std::int64_t&) { changed(); });
}

void V4State::takeValuesOf(const V4State& other) {
    revealCorrections.set(other.revealCorrections.get());
    homeFeature.set(other.homeFeature.get());
    chromeLeading.set(other.chromeLeading.get());
    chromeCenterY.set(other.chromeCenterY.get());
    info.set(other.info.get());
    awake.set(other.awake.get());
    statsNew.set(other.statsNew.get());
    overlay.set(other.overlay.get());
    compact = other.compact;
    licenses.set(other.licenses.get());
    historyTab.set(other.historyTab.get());
    // Written directly: `setPage` and `setQuery` could expand the rail. A field added to the class
    // has to be added to this list too.
    page_.set(other.page_.get());
    query_.set(other.query_.get());
    navExpanded_.set(other.navExpanded_.get());
    disclosureFocus_.set(other.disclosureFocus_.get());
}

void V4State::expandIfCollapsed() {
    if (!navExpanded_.get()) {
        navExpanded_.set(true);
    }
}

} // namespace marlet
