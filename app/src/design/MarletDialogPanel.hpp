#pragma once

#include "design/MarletDialogValues.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The borderless panel every dialog is shown in: it hosts the dialog view, becomes key but never
// main, and answers Return, keypad Enter, Escape and its close command itself, sending the
// dialog's default or cancel answer to `choose`. Return does nothing until `returnArmedAt`, so
// a key meant for the window underneath does not answer a dialog that just appeared. A change of
// the interface language shows the same content again, what the person edited kept, so the panel
// fits its texts in the new language and lays them out in its direction. Main thread.
class MarletDialogPanel : public std::enable_shared_from_this<MarletDialogPanel> {
public:
    static constexpr double returnArmDelay = 0.6;

    // What to show and where answers go.
    struct Content {
        MarletDialogSpecification dialog;
        std::optional<double> width{}; // none: the dialog's preferred width
        std::optional<ui::ColorScheme> scheme{};
        std::shared_ptr<MarletDialogValues> values{}; // none: fresh values seeded from the fields
        std::function<void(bool)> suppressionChanged{};
        std::function<void(const std::string&)> choose{};
        double bodyHeightLimit = 560;
    };

    // A panel showing `content`, neither on screen, levelled nor placed.
    static std::shared_ptr<MarletDialogPanel> make(Content content);
    // Replaces the content and the answer routing; an open panel keeps its top edge and centre and
    // arms Return again.
    void show(Content content);

    std::function<void(const std::string&)> choose{};
    std::string defaultAction;
    std::string cancelAction;
    double returnArmedAt = -std::numeric_limits<double>::infinity(); // runtime clock uptime
    bool presented = false;

    ui::HostingWindow& host() const { return *host_; }
    platform::Window& window() const { return host_->window(); }
    // The window's close command: answers the Escape answer; the panel closes when the dialog ends.
    void performClose();
    void armReturn();
    const std::shared_ptr<MarletDialogValues>& values() const { return values_; }

    MarletDialogPanel(); // use make()

private:
    void send(const std::string& action) const;
    bool handleKey(const ui::KeyPress& key) const;

    std::shared_ptr<ui::HostingWindow> host_;
    std::shared_ptr<MarletDialogValues> values_;
    Content content_;
};

} // namespace marlet
