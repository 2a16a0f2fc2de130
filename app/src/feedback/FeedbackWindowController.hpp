#pragma once

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <memory>

namespace marlet {

// The feedback window's content: the sheet at the window's size over the glow, in the palette of the
// scheme around it, sending through the factory's service.
struct V4FeedbackStandaloneRoot {
    platform::ui::Size size;
    std::function<void()> close;
    std::function<void(bool)> sendingChanged;

    platform::ui::View body(platform::ui::Context& context) const;
};

// The one feedback window: built on the first show after launch or after it closed, brought forward
// by the next, never closed while a report is being sent; the Dock icon follows it. Main thread.
class FeedbackWindowController {
public:
    static FeedbackWindowController& shared();
    // The window's title bar: a close button over a transparent, untitled strip.
    static platform::WindowChrome chrome();

    FeedbackWindowController() = default;
    FeedbackWindowController(const FeedbackWindowController&) = delete;
    FeedbackWindowController& operator=(const FeedbackWindowController&) = delete;

    void show();
    platform::Window* window() const { return host_ ? &host_->window() : nullptr; }
    platform::ui::HostingWindow* host() const { return host_.get(); }
    bool isSending() const { return sending_; }

private:
    void makeWindow();
    void windowWillClose();

    std::shared_ptr<platform::ui::HostingWindow> host_;
    bool sending_ = false;
    platform::NotificationCenter::Token willCloseWatch_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace marlet
