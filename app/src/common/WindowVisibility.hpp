#pragma once

#include "platform/foundation/NotificationCenter.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace marlet::platform {
class Window;
}

namespace marlet {

// Put behind a piece of the interface to be told, each time it may have changed, whether its window
// can be seen: visible, not minimised, not fully covered.
struct WindowVisibility {
    std::function<void(bool)> onChange;

    // The probe the hosting adapter places for a `WindowVisibility`, with the value's `onChange`.
    class ProbeView : public std::enable_shared_from_this<ProbeView> {
    public:
        static std::shared_ptr<ProbeView> make(std::function<void(bool)> onChange);
        // Every update of the hosting view hands over the new value's callback.
        void update(const WindowVisibility& value);
        // The view was placed in `window` (null: taken out of its window). Watches that window
        // only and reports at once.
        void movedToWindow(const std::shared_ptr<platform::Window>& window);

    private:
        explicit ProbeView(std::function<void(bool)> onChange) : onChange_(std::move(onChange)) {}
        void report();

        std::function<void(bool)> onChange_;
        std::weak_ptr<platform::Window> window_;
        std::vector<platform::NotificationCenter::Token> tokens_; // removed with the view
    };
};

} // namespace marlet
