/*
 * Subscribes to the model and to the page, and writes what follows from them into the interface
 * state. The constructor sets up the subscriptions, and shown() does a full pass each time the
 * root appears, for changes that no callback reported. Most writes compare first, so an unchanged
 * value is not set again.
 */
#include "settingswindow/V4RootReactions.hpp"

#include "layout/TypingFixLanguages.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/V4PageAvailability.hpp"
#include "settingswindow/V4RootStatistics.hpp"

namespace marlet {

// The callbacks capture this, so the object has to stay at its address while they are subscribed.
// lastPage_ starts as the current page, so the page already open does not count as a change.
V4RootReactions::V4RootReactions(PrefsState& st, V4State& v4, PrefsWindow* ctl)
    : st_(st), v4_(v4), ctl_(ctl), lastPage_(v4.page()) {
    subscriptions_.push_back(v4_.observePage([this](V4Page page) {
        // lastPage_ is written before pageChanged, because normalizePage in there may set home and
        // lead back into this callback. Written afterwards, it would replace home with the page
        // just given up.
        if (page != lastPage_) {
            lastPage_ = page;
            pageChanged(page);
        }
    }));
    subscriptions_.push_back(
        st_.marletAccountSignedIn.observe([this](const bool&) { refreshAccountInfo(); }));
    subscriptions_.push_back(st_.punctuationAvailable.observe([this](const bool&) { normalizePage(); }));
    subscriptions_.push_back(st_.typingToolsAvailable.observe([this](const bool&) { normalizePage(); }));
    subscriptions_.push_back(st_.stayAwakeOn.observe([this](const bool& on) {
        if (v4_.awake.get() != on) {
            v4_.awake.set(on);
        }
    }));
    subscriptions_.push_back(st_.statsRevision.observe([this](const std::int64_t&) { refreshStatsBadge(); }));
    inputSources_ = platform::Desktop::current().inputSources().notificationCenter().observe(
        std::string(platform::InputSources::enabledSourcesChanged),
        [this](const platform::Notification&) { enabledInputSourcesChanged(); }, nullptr,
        &platform::DispatchQueue::main());
}

// The page is read again for the last call, since normalizePage may have put home in its place.
void V4RootReactions::shown() {
    normalizePage();
    if (v4_.awake.get() != st_.stayAwakeOn.get()) {
        v4_.awake.set(st_.stayAwakeOn.get());
    }
    refreshStatsBadge();
    refreshAccountInfo();
    checkCodexIfShown(v4_.page());
}

// Ends after one step, as home is available in every case.
void V4RootReactions::normalizePage() {
    if (!isPageAvailable(v4_.page(), st_)) {
        v4_.setPage(V4Page::home);
    }
}

void V4RootReactions::refreshStatsBadge() {
    const bool unseen = V4RootStatistics::hasUnseenAchievements(st_);
    if (unseen != v4_.statsNew.get()) {
        v4_.statsNew.set(unseen);
    }
}

void V4RootReactions::refreshAccountInfo() {
    if (!ctl_) {
        return;
    }
    const V4AccountInfo info = ctl_->accountSummary();
    if (info != v4_.info.get()) {
        v4_.info.set(info);
    }
}

// The last two steps test the argument, not the stored page. That holds even when normalizePage
// has just replaced the page, because dictation and commands are never among the pages it
// replaces.
void V4RootReactions::pageChanged(V4Page page) {
    if (v4_.overlay.get()) {
        v4_.setOverlay(std::nullopt);
    }
    normalizePage();
    refreshAccountInfo();
    if (page == V4Page::dictation && ctl_) {
        ctl_->refreshModelStorage();
    }
    checkCodexIfShown(page);
}

// The order matters: the languages are invalidated before the controller refreshes the feature
// states, and the page is judged last, by the availability that the refresh leaves in st_.
void V4RootReactions::enabledInputSourcesChanged() {
    TypingFixLanguages::invalidate();
    if (ctl_) {
        ctl_->refreshFeatureStates();
    }
    normalizePage();
}

void V4RootReactions::checkCodexIfShown(V4Page page) {
    if (page == V4Page::commands && st_.commandRoute.get() == ScreenCommandRoute::personalCodex && ctl_) {
        ctl_->checkCodexLogin(false);
    }
}

} // namespace marlet
