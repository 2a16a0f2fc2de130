/*
 * Carries a window's visibility into a binding. body() hosts a control without size that passes
 * its window on to the shared probe, and the probe's answers come back through a writer that
 * compares before it sets.
 */
#include "settings/home/V4WindowVisibility.hpp"

#include "common/WindowVisibility.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Hosted.hpp"

#include <memory>

namespace marlet {
namespace {

// The hosted side of the probe: follows the control's window and reports through the shared probe.
class VisibilityProbe final : public ui::Control {
public:
    explicit VisibilityProbe(ui::Binding<bool> visible)
        : probe_(WindowVisibility::ProbeView::make(writer(std::move(visible)))) {}

    std::string_view kind() const override { return "visibility-probe"; }
    // An empty size, so the probe takes no room in the layout around it.
    ui::Size sizeThatFits(ui::ProposedSize) const override { return {}; }
    void movedToWindow(const std::shared_ptr<platform::Window>& window) override {
        probe_->movedToWindow(window);
    }
    // Gives the existing probe a writer for the new binding, instead of building a second probe.
    void follow(ui::Binding<bool> visible) { probe_->update({writer(std::move(visible))}); }

private:
    static std::function<void(bool)> writer(ui::Binding<bool> visible) {
        // The closure owns its binding, since the probe keeps calling it after the constructor or
        // follow() has returned.
        return [visible = std::move(visible)](bool now) {
            if (visible.get() != now) {
                visible.set(now);
            }
        };
    }

    std::shared_ptr<WindowVisibility::ProbeView> probe_;
};

} // namespace

ui::View V4WindowVisibility::body() const {
    return ui::Hosted<VisibilityProbe>(
        [visible = visible] { return std::make_unique<VisibilityProbe>(visible); },
        [visible = visible](VisibilityProbe& probe) { probe.follow(visible); });
}

} // namespace marlet
