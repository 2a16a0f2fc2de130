#pragma once

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <functional>
#include <memory>

namespace marlet::platform {
class StatusItem;
}

namespace marlet::platform::ui {

// A popover: content in a panel of its own beside a rectangle on screen (below it for the bottom
// edge, centred on it), on a rounded card, sized to fit. It takes the keyboard when shown and closes
// when its panel stops being key or when closed; `onClose` runs once, after it closed. The content's
// environment can dismiss it.
class Popover : public std::enable_shared_from_this<Popover> {
public:
    struct Options {
        PopoverEdge edge = PopoverEdge::bottom;
        std::function<void()> onClose{};
        std::optional<ColorScheme> appearance{};
    };

    // `anchor` in event coordinates (top-left origin).
    static std::shared_ptr<Popover> show(View content, Rect anchor, Options options);
    // Where a view of a hosting window, or a status item's button, lies on screen, for anchoring.
    static Rect anchor(const HostingWindow& host, const Node& node);
    static Rect anchor(const StatusItem& item);

    ~Popover();
    void setContent(View content);
    void close();
    bool isShown() const { return shown_; }
    HostingWindow& host() const { return *host_; }

    Popover(Rect anchor, Options options); // use show()

private:
    View wrapped(View content);
    void place();

    Rect anchor_;
    Options options_;
    std::shared_ptr<HostingWindow> host_;
    NotificationCenter::Token resignToken_{};
    bool shown_ = false;
};

} // namespace marlet::platform::ui
