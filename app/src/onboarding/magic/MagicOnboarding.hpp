#pragma once

#include "onboarding/magic/MagicGuidance.hpp"
#include "onboarding/magic/MagicHUD.hpp"
#include "onboarding/magic/MagicView.hpp"
#include "onboarding/magic/MagicWindow.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace marlet {

// How a showing of the magic scene ended.
enum class MagicCompletionReason { completed, skipped, interrupted, renderFailed };

// Runs one showing of the magic scene on one screen: its window, views and renderer, the events that
// end or pause it, the arrival and hand-off it reports, and why it ended. Main thread; the closures
// it installs hold it weakly, so a discarded controller lets the showing go.
class MagicOnboarding : public std::enable_shared_from_this<MagicOnboarding> {
public:
    // The presence anchor in global screen coordinates (bottom-left origin); none places the
    // presence at the top centre. False, changing nothing, while a showing runs or when the scene
    // cannot be drawn.
    bool start(const platform::Screen& screen, std::optional<platform::Point> anchor, bool forceTop,
               std::function<void()> arrival, bool activate, MagicGuidance guidance,
               std::optional<platform::Rect> inlineSkipFrame, std::function<void()> handoff,
               std::function<void(MagicCompletionReason)> result, std::function<void()> completion);
    // Once per showing: the result before the completion.
    void finish(MagicCompletionReason reason);
    void suspend();
    void resume(bool activate);

    bool isRunning() const { return host_ != nullptr; }
    bool isSuspended() const { return isSuspended_; }

    // The first screen with this number; none matches a screen without one.
    static std::optional<platform::Screen> screen(std::optional<std::uint32_t> number,
                                                  const std::vector<platform::Screen>& screens);

    const std::shared_ptr<platform::ui::HostingWindow>& window() const { return host_; }
    const std::shared_ptr<MagicView>& view() const { return view_; }
    const std::shared_ptr<MagicHUD>& hud() const { return hud_; }

private:
    void wire();
    void observe(const platform::Screen& screen);
    void frame();
    void showHUD();
    void bringForward();

    std::shared_ptr<platform::ui::HostingWindow> host_;
    std::shared_ptr<MagicView> view_;
    std::shared_ptr<MagicHUD> hud_;
    std::function<void()> completion_;
    std::function<void()> arrival_;
    std::function<void()> handoff_;
    std::function<void(MagicCompletionReason)> result_;
    bool didArrive_ = false;
    bool didHandoff_ = false;
    std::vector<platform::NotificationCenter::Token> observers_;
    bool isSuspended_ = false;
};

} // namespace marlet
