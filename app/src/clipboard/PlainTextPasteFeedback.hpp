#pragma once

#include "common/InterfaceText.hpp"
#include "platform/desktop/Geometry.hpp"

#include <memory>
#include <string>

namespace marlet::platform {
class WorkItem;
namespace ui {
class HostingWindow;
}
} // namespace marlet::platform

namespace marlet {

// The badge near the pointer that tells how a plain-text paste went, shown for 1.35 s; a new badge
// replaces the shown one and starts the time again. Main queue.
class PlainTextPasteFeedback {
public:
    static constexpr double shownFor = 1.35;
    static constexpr double offset = 12; // right of and below the pointer, and inside the visible frame

    static PlainTextPasteFeedback& shared();
    ~PlainTextPasteFeedback();

    void show(InterfaceText message);
    void showSuccess();
    void showChanged();
    void hide();

    // The badge's origin for its size: hanging right of and below the pointer, kept inside the
    // visible frame.
    static platform::Point origin(const platform::Rect& visibleFrame, platform::Point pointer,
                                  platform::Size size);

    const std::shared_ptr<platform::ui::HostingWindow>& panel() const { return panel_; }

private:
    void present(const InterfaceText& message);

    std::shared_ptr<platform::ui::HostingWindow> panel_;
    std::shared_ptr<platform::WorkItem> hideWork_;
};

} // namespace marlet
