/*
 * Hosts one dialog at a time in a reusable panel and turns keys, the close command and the view's
 * controls into an answer. Showing content installs one routing closure, shared by the view and
 * `choose`, that either swaps in a replacement dialog or passes the answer on. The panel doesn't
 * close itself on an answer; that is left to the receiver. Language changes and swaps take the
 * same path as the first display, so size, title and answers are renewed together.
 */
#include "design/MarletDialogPanel.hpp"

#include "common/AppLanguage.hpp"
#include "design/MarletDialogView.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cmath>

namespace marlet {
namespace {

namespace KeyCode = platform::KeyCode;

} // namespace

MarletDialogPanel::MarletDialogPanel() {
    // The height of 1 is a placeholder; `show` sizes the panel to its content.
    platform::Window::Options options{
        .title = "",
        .frame = {{0, 0}, {MarletDialogMetrics::width, 1}},
        .panel = true,
        .canBecomeKey = true,
        .canBecomeMain = false,
        .level = platform::WindowLevel::modalPanel,
        .collectionBehavior = platform::CollectionBehavior::canJoinAllSpaces |
                              platform::CollectionBehavior::fullScreenAuxiliary,
    };
    ui::HostingWindow::Style style{.opaque = false,
                                   .backgroundColor = ui::Color::clear(),
                                   .hasShadow = true,
                                   .movableByWindowBackground = true,
                                   .hidesOnDeactivate = false,
                                   .worksWhenModal = true};
    host_ = ui::HostingWindow::make(options, ui::View(), style);
    // The key-equivalent pass and the key-down pass answer alike.
    host_->keyEquivalentHandler = [this](const ui::KeyPress& key) { return handleKey(key); };
    host_->keyDownHandler = [this](const ui::KeyPress& key) { return handleKey(key); };
    host_->cancelOperationHandler = [this] { send(cancelAction); };
    host_->interfaceLanguageHandler = [this] {
        Content again = content_;
        // Without this, content that came with no values would be given fresh ones by `show`, and
        // the edits would be lost.
        again.values = values_;
        show(std::move(again));
    };
}

// `show` needs weak_from_this, which works only once a shared_ptr owns the panel, so it can't run
// from the constructor.
std::shared_ptr<MarletDialogPanel> MarletDialogPanel::make(Content content) {
    auto panel = std::make_shared<MarletDialogPanel>();
    panel->show(std::move(content));
    return panel;
}

void MarletDialogPanel::show(Content content) {
    content_ = content;
    const MarletDialogSpecification& dialog = content.dialog;
    double width = content.width.value_or(dialog.preferredWidth());
    // A swap shows its replacement in this same panel, with fresh values and its own width, once the
    // event that chose it is done with the controls it replaces.
    auto route = [dialog, weak = weak_from_this(), content](const std::string& action) {
        if (dialog.swap) {
            // With no replacement the action is a real answer and falls through to `choose`.
            if (auto replacement = dialog.swap(action); replacement && !weak.expired()) {
                Content next = content;
                next.dialog = std::move(*replacement);
                // Cleared so the replacement uses its own preferred width and values seeded from
                // its own fields; the receiver of answers and the body limit carry over.
                next.width.reset();
                next.values.reset();
                platform::DispatchQueue::main().async([weak, next = std::move(next)] {
                    if (auto panel = weak.lock()) {
                        panel->show(next);
                    }
                });
                return;
            }
        }
        if (content.choose) {
            content.choose(action);
        }
    };
    choose = route;
    window().setTitle(dialog.title.resolved());
    defaultAction = dialog.defaultAction;
    cancelAction = dialog.cancelAction;
    values_ = content.values ? content.values : std::make_shared<MarletDialogValues>(dialog);

    platform::Rect before = window().frame();
    bool shownBefore = std::exchange(presented, true);
    host_->setAppearance(content.scheme);
    host_->setRootView(ui::View(MarletDialogView{dialog, width, content.bodyHeightLimit, values_, route,
                                                 content.suppressionChanged})
                           .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                                            : ui::LayoutDirection::leftToRight));
    host_->layoutIfNeeded();
    // The height is measured at the final width and rounded up, so a fitting height of 231.2
    // becomes 232 and the last fraction isn't cut off.
    host_->setContentSize({width, std::ceil(host_->fittingSize(width).height)});
    host_->layoutIfNeeded();
    if (shownBefore) {
        platform::Rect frame = window().frame();
        // Going from 400 to 500 wide at x = 100 gives x = 50, so the centre stays at 300. y is
        // taken from the old top edge, so a change of height moves the bottom.
        window().setFrame({{before.origin.x + before.size.width / 2 - frame.size.width / 2,
                            before.maxY() - frame.size.height},
                           frame.size});
        armReturn();
    }
}

void MarletDialogPanel::performClose() {
    send(cancelAction);
}

void MarletDialogPanel::armReturn() {
    returnArmedAt = platform::Clock::active().uptime() + returnArmDelay;
}

void MarletDialogPanel::send(const std::string& action) const {
    if (choose) {
        choose(action);
    }
}

bool MarletDialogPanel::handleKey(const ui::KeyPress& key) const {
    bool isReturn = key.keyCode == KeyCode::returnKey || key.keyCode == KeyCode::keypadEnter;
    bool isEscape = key.keyCode == KeyCode::escape;
    // Tested before the modifier check, so Return with a modifier is swallowed too. Armed at
    // uptime 100, Return is ignored at 100.5 and answers from 100.6; Escape isn't delayed.
    if (isReturn && platform::Clock::active().uptime() < returnArmedAt) {
        return true; // too soon after the panel appeared: swallowed
    }
    if ((!isReturn && !isEscape) || key.hasModifiers()) {
        return false;
    }
    send(isReturn ? defaultAction : cancelAction);
    return true;
}

} // namespace marlet
