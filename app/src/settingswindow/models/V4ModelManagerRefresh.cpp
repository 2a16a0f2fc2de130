/*
 * Ties a repeating refresh and a delayed spinner to the time between appeared() and disappeared().
 * Changes of the loading flag and of the error both lead into follow(), which works out the
 * spinner's condition afresh from the two, so the order in which they change does not matter.
 */
#include "settingswindow/models/V4ModelManagerRefresh.hpp"

namespace marlet {

V4ModelManagerRefresh::V4ModelManagerRefresh(PrefsState& st, std::function<void()> refresh)
    : st_(st), refresh_(std::move(refresh)) {}

V4ModelManagerRefresh::~V4ModelManagerRefresh() {
    // The timer and both observers hold a bare this, so they must be gone before the object is.
    disappeared();
}

void V4ModelManagerRefresh::follow() {
    activity->setActive(st_.modelStorageLoading.get() && st_.modelStorageError.get().empty());
}

void V4ModelManagerRefresh::appeared() {
    refresh_();
    // Catches a measurement already running before the observers are attached.
    follow();
    loading_ = st_.modelStorageLoading.observe([this](const bool&) { follow(); });
    error_ = st_.modelStorageError.observe([this](const InterfaceText&) { follow(); });
    // The settings window drops a call while a measurement still runs.
    timer_ = platform::DispatchQueue::main().scheduleTimer(interval, interval, 0, [this] { refresh_(); });
}

void V4ModelManagerRefresh::disappeared() {
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
    loading_ = {};
    error_ = {};
    activity->setActive(false);
}

} // namespace marlet
