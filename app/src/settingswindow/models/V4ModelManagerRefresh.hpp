#pragma once

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Subscription.hpp"
#include "settings/kit/V4DelayedActivity.hpp"
#include "settingswindow/PrefsState.hpp"

#include <functional>
#include <memory>

namespace marlet {

// Keeps the model sheet's list fresh while it is on screen: a measurement when it appears and every
// 3 s after, and a spinner only for a measurement that runs longer than a second and shows no error.
// Main thread.
class V4ModelManagerRefresh {
public:
    static constexpr double interval = 3.0;
    static constexpr double spinnerDelay = 1.0;

    V4ModelManagerRefresh(PrefsState& st, std::function<void()> refresh);
    ~V4ModelManagerRefresh();
    V4ModelManagerRefresh(const V4ModelManagerRefresh&) = delete;
    V4ModelManagerRefresh& operator=(const V4ModelManagerRefresh&) = delete;

    void appeared();
    void disappeared();

    const std::shared_ptr<V4DelayedActivity> activity = V4DelayedActivity::make(spinnerDelay);

private:
    void follow();

    PrefsState& st_;
    std::function<void()> refresh_;
    std::shared_ptr<platform::DispatchTimer> timer_;
    ui::Subscription loading_;
    ui::Subscription error_;
};

} // namespace marlet
