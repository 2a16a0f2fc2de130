/*
 * Puts the capture view into the view tree as a control that takes the keyboard and shows nothing.
 * The control forwards key events to its `ShortcutCaptureNSView` and ends the recording when its
 * window or the application loses the keyboard. The body copies settings and callbacks into the
 * control, both when it is made and when it is updated, and each time asks for focus on a later
 * turn of the main queue.
 */
#include "input/shortcuts/ShortcutCaptureView.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Hosted.hpp"

#include <memory>

namespace marlet {
namespace {

class ShortcutCaptureControl final : public ui::Control {
public:
    ShortcutCaptureNSView view;

    ShortcutCaptureControl() {
        auto& center = platform::NotificationCenter::defaultCenter();
        auto& main = platform::DispatchQueue::main();
        // No sender is named, so the notice may concern another window; resignUnlessKey checks the
        // control's own. Both observers are given the main queue, where the capture view has to be
        // used.
        resignKey_ = center.observe(
            std::string(platform::Windows::didResignKey),
            [this](const platform::Notification&) { resignUnlessKey(); }, nullptr, &main);
        resignActive_ = center.observe(
            std::string(platform::Application::didResignActive),
            [this](const platform::Notification&) { view.resign(); },
            &platform::Desktop::current().application(), &main);
    }

    std::string_view kind() const override { return "shortcut-capture"; }
    bool acceptsFirstResponder() const override { return true; }
    // It only holds the keyboard: nothing of it shows, not even the focus ring.
    std::optional<ui::Path> focusRingPath() const override { return std::nullopt; }
    // Answers true even when the press led to no event, so the key counts as handled.
    bool keyDown(const ui::KeyPress& key) override {
        view.keyDown(key.event);
        return true;
    }
    void keyUp(const ui::KeyPress& key) override { view.keyUp(key.event); }
    void flagsChanged(const ui::KeyPress& key) override { view.flagsChanged(key.event); }

    // On a later turn, when the control is in its window by then.
    void askForFocus() {
        // The block can run after the control is gone. `alive_` dies with the control, so the weak
        // pointer has to be checked before `this` is touched.
        platform::DispatchQueue::main().async([alive = std::weak_ptr<bool>(alive_), this] {
            // Updates ask again and again; a control outside a window or already focused leaves
            // things as they are.
            if (alive.lock() && host() && !isFirstResponder()) {
                host()->makeFirstResponder(this);
            }
        });
    }

private:
    // A window stopped being the key window: the recording ends when it was the control's own.
    void resignUnlessKey() {
        // A control that is in no window has no recording to end here.
        if (host() && !host()->isKeyWindow()) {
            view.resign();
        }
    }

    // The value is never read; only its lifetime matters, as the sign that the control still
    // exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    platform::NotificationCenter::Token resignKey_;
    platform::NotificationCenter::Token resignActive_;
};

} // namespace

ui::View ShortcutCaptureView::body() const {
    // Holds its own copy of the values, since it can run after this view value is gone. It leaves
    // `gesture` alone, so an update in the middle of a press does not lose the held keys.
    auto copy = [values = *this](ShortcutCaptureControl& control) {
        control.view.allowsOff = values.allowsOff;
        control.view.onEvent = values.onEvent;
        control.view.onCancel = values.onCancel;
        control.view.onClear = values.onClear;
        control.askForFocus();
    };
    return ui::Hosted<ShortcutCaptureControl>(
        [copy] {
            // Filled before it is handed over, so the first key press already finds its callbacks.
            auto control = std::make_unique<ShortcutCaptureControl>();
            copy(*control);
            return control;
        },
        copy);
}

} // namespace marlet
