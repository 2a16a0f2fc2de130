/*
 * Puts a dialog panel on screen and routes its answer back, either by blocking in a modal loop or
 * through a callback. Both ways count the request first, answer at once under the test setting,
 * and build the panel around a closure that accepts a single answer. The callback way also keeps
 * its panel and click monitors in shared state until the answer tears them down; the modal way
 * needs neither, as its panel lives for the length of the call.
 */
#include "design/MarletDialog.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace marlet::MarletDialog {
namespace {

struct Presentation {
    std::int64_t count = 0;
    // Keeps the callback dialog's panel alive while it is up, since the closures hold it weakly;
    // null means none is showing.
    std::shared_ptr<MarletDialogPanel> presented;
    std::vector<platform::Application::MonitorToken> localMonitors;
    std::vector<platform::InputEvents::MonitorToken> globalMonitors;
};

Presentation& state() {
    return platform::Platform::current().shared<Presentation>();
}

bool answersAtOnce() {
    return platform::Environment::current().value("MARLET_CONTRACT_TEST_RUNTIME") == "1";
}

bool usable(const std::shared_ptr<platform::Window>& window) {
    return window && window->isVisible() && !window->isMiniaturized();
}

// Edges count as inside, so a point on the border shared by two screens belongs to whichever is
// listed first.
bool inside(const platform::Rect& rect, platform::Point p) {
    return p.x >= rect.minX() && p.x <= rect.maxX() && p.y >= rect.minY() && p.y <= rect.maxY();
}

platform::Point centre(const platform::Rect& rect) {
    return {rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
}

// The visible frame the dialog is shown in: the owner's screen, else the screen under the pointer,
// else the main screen, else a 1000 × 800 area at the origin.
platform::Rect area(const std::shared_ptr<platform::Window>& owner) {
    platform::Desktop& desktop = platform::Desktop::current();
    auto screens = desktop.screens().screens();
    if (usable(owner)) {
        for (const platform::Screen& screen : screens) {
            // The centre decides, so a window straddling two screens gets the one holding its
            // middle. If no screen holds it, the search goes on to the pointer.
            if (inside(screen.frame, centre(owner->frame()))) {
                return screen.visibleFrame;
            }
        }
    }
    platform::Point pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
    for (const platform::Screen& screen : screens) {
        if (inside(screen.frame, pointer)) {
            return screen.visibleFrame;
        }
    }
    if (auto main = desktop.screens().mainScreen()) {
        return main->visibleFrame;
    }
    return {{0, 0}, {1000, 800}};
}

struct Fit {
    double width;
    double bodyHeightLimit;
};

// In a 1440 × 900 area the width is the preferred one up to 1392, and the body may grow to 620. In
// a 300 × 400 area the floors take over: the width may reach 320, wider than the area, and the
// body limit is 160.
Fit fit(const MarletDialogSpecification& dialog, const platform::Rect& area) {
    return {std::min(std::max(area.size.width - 48, 320.0), dialog.preferredWidth()),
            std::max(area.size.height - 280, 160.0)};
}

platform::Rect centredOn(const platform::Rect& around, platform::Size size) {
    platform::Point c = centre(around);
    return {{c.x - size.width / 2, c.y - size.height / 2}, size};
}

// Inside the area: the second bound wins when the panel is larger than the area.
platform::Rect heldInside(platform::Rect frame, const platform::Rect& area) {
    frame.origin.x = std::min(std::max(frame.origin.x, area.minX()), area.maxX() - frame.size.width);
    // A panel taller than the area keeps its top edge at the area's top and runs over the bottom,
    // as y grows upwards.
    frame.origin.y = std::min(std::max(frame.origin.y, area.minY()), area.maxY() - frame.size.height);
    return frame;
}

// Looks the editor up by the identifier its control is given; a dialog without one keeps its focus
// as it is.
void focusTextField(MarletDialogPanel& panel) {
    if (ui::Node* field = panel.host().find("marlet-dialog-text")) {
        panel.host().focus().makeFirstResponder(field);
    }
}

void removeMonitors() {
    Presentation& p = state();
    platform::Desktop& desktop = platform::Desktop::current();
    for (auto token : std::exchange(p.localMonitors, {})) {
        desktop.application().removeLocalMonitor(token);
    }
    for (auto token : std::exchange(p.globalMonitors, {})) {
        desktop.inputEvents().removeGlobalMonitor(token);
    }
}

void bringForward(MarletDialogPanel& panel) {
    platform::Desktop::current().application().activate();
    panel.window().orderFrontRegardless();
    panel.window().makeKeyAndOrderFront();
}

void installClickMonitors(const std::weak_ptr<MarletDialogPanel>& weak) {
    platform::Desktop& desktop = platform::Desktop::current();
    platform::EventMask mouseDowns = platform::eventMaskBit(platform::EventType::leftMouseDown) |
                                     platform::eventMaskBit(platform::EventType::rightMouseDown) |
                                     platform::eventMaskBit(platform::EventType::otherMouseDown);
    // Holds the panel weakly so the monitors don't prolong its life, and reads cancelAction at the
    // click, so after a swap the replacement's own cancel answer is sent.
    auto cancel = [weak] {
        if (auto panel = weak.lock(); panel && panel->choose) {
            panel->choose(panel->cancelAction);
        }
    };
    Presentation& p = state();
    p.globalMonitors.push_back(
        desktop.inputEvents().addGlobalMonitor(mouseDowns, [cancel](const platform::Event&) { cancel(); }));
    p.localMonitors.push_back(desktop.application().addLocalMonitor(
        mouseDowns, [weak, cancel](const platform::Event& event) -> std::optional<platform::Event> {
            auto panel = weak.lock();
            auto window = platform::Desktop::current().windows().windowAt(event.location);
            // A click on no window at all counts as outside, like one on another window of the
            // app.
            if (!panel || window.get() != &panel->window()) {
                cancel();
            }
            // Handing the event back lets the click go on to its target even when it has cancelled
            // the dialog.
            return event;
        }));
}

} // namespace

MarletDialogResult run(const MarletDialogSpecification& dialog,
                       std::shared_ptr<platform::Window> owner) {
    return run(dialog, std::move(owner), platform::Defaults::standard());
}

MarletDialogResult run(const MarletDialogSpecification& dialog,
                       std::shared_ptr<platform::Window> owner, platform::Defaults& defaults) {
    auto values = std::make_shared<MarletDialogValues>(dialog);
    // The same values object goes to the panel and to the result, so edits made during the loop
    // are there when it returns.
    std::string action = runModal(dialog, std::move(owner), values, [](bool) {});
    return MarletDialogResult::make(dialog, std::move(action), *values, defaults);
}

std::string runModal(const MarletDialogSpecification& dialog, std::shared_ptr<platform::Window> owner,
                     std::shared_ptr<MarletDialogValues> values,
                     std::function<void(bool)> suppressionChanged) {
    platform::assertMainThread();
    ++state().count;
    if (answersAtOnce()) {
        return dialog.cancelAction;
    }
    platform::Rect bounds = area(owner);
    Fit size = fit(dialog, bounds);
    auto answer = std::make_shared<std::optional<std::string>>();
    // Filled in after the panel exists, since the closure is needed to build it. A strong pointer
    // here would make a cycle, as the panel stores the closure.
    auto weak = std::make_shared<std::weak_ptr<MarletDialogPanel>>();
    auto panel = MarletDialogPanel::make(
        {.dialog = dialog,
         .width = size.width,
         .values = values ? values : std::make_shared<MarletDialogValues>(dialog),
         .suppressionChanged = std::move(suppressionChanged),
         .choose =
             [answer, weak](const std::string& action) {
                 auto panel = weak->lock();
                 if (*answer || !panel) {
                     return;
                 }
                 platform::Application& application = platform::Desktop::current().application();
                 // If another window is modal the choice is dropped without being recorded, so
                 // this dialog can still be answered later.
                 if (application.modalWindow() == panel->host().sharedWindow()) {
                     *answer = action;
                     application.stopModal();
                 }
             },
         .bodyHeightLimit = size.bodyHeightLimit});
    *weak = panel;
    // A usable owner gives the centre; the frame is then held inside the area because an owner
    // near a screen edge could push the panel off it.
    platform::Rect around = usable(owner) ? owner->frame() : bounds;
    panel->window().setFrame(heldInside(centredOn(around, panel->window().frame().size), bounds));
    bringForward(*panel);
    focusTextField(*panel);
    panel->armReturn();
    // Blocks until the loop ends, so placement, focus and the Return delay have to be set before
    // it.
    panel->host().runModal();
    panel->window().orderOut();
    panel->window().close();
    return answer->value_or(dialog.cancelAction);
}

void present(const MarletDialogSpecification& dialog, std::function<void(bool)> suppressionChanged,
             std::function<void(const std::string&)> onAnswer) {
    platform::assertMainThread();
    Presentation& p = state();
    ++p.count;
    if (answersAtOnce()) {
        onAnswer(dialog.cancelAction);
        return;
    }
    if (p.presented) {
        bringForward(*p.presented);
        return;
    }
    platform::Rect bounds = area(nullptr);
    Fit size = fit(dialog, bounds);
    auto answered = std::make_shared<bool>(false);
    auto weak = std::make_shared<std::weak_ptr<MarletDialogPanel>>();
    auto panel = MarletDialogPanel::make(
        {.dialog = dialog,
         .width = size.width,
         .suppressionChanged = std::move(suppressionChanged),
         .choose =
             [answered, weak, onAnswer = std::move(onAnswer)](const std::string& action) {
                 // The flag is tested and set before the teardown, so a click or key arriving
                 // during it can't answer twice.
                 if (*answered) {
                     return;
                 }
                 *answered = true;
                 removeMonitors();
                 auto panel = weak->lock();
                 if (panel) {
                     panel->window().orderOut();
                     panel->window().close();
                 }
                 Presentation& p = state();
                 // The slot is cleared before onAnswer runs, so the callback can present another
                 // dialog and have it shown instead of bringing this one forward.
                 if (p.presented && p.presented == panel) {
                     p.presented.reset();
                 }
                 // The panel goes once the event that answered it is done with its controls.
                 platform::DispatchQueue::main().async([panel] {});
                 onAnswer(action);
             },
         .bodyHeightLimit = size.bodyHeightLimit});
    *weak = panel;
    panel->window().setLevel(presentedLevel);
    panel->window().setFrame(centredOn(bounds, panel->window().frame().size));
    p.presented = panel;
    installClickMonitors(panel);
    platform::Desktop::current().application().activate();
    panel->window().orderFrontRegardless();
    panel->armReturn();
    panel->window().makeKeyAndOrderFront();
}

std::int64_t presentationCount() {
    return state().count;
}

std::shared_ptr<MarletDialogPanel> presentedPanel() {
    return state().presented;
}

} // namespace marlet::MarletDialog
