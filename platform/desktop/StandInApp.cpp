/*
 * Models another application on the desktop: a tree of accessibility nodes, and the handling of
 * the keys, clicks and pastes that arrive for it. A key passes a fixed chain in handleKeyEvent:
 * posted Backspaces to be lost, the menus, the focused field's own say on posted keys, then
 * runCommand, which hands a paste on to paste. Public calls that touch the tree take the desktop's
 * model mutex themselves, while fieldAt and updateSecureInput rely on their caller holding it.
 * Changes of focus, activity or secure entry made here end in updateSecureInput, which keeps the
 * desktop's secure event input in step.
 */
#include "platform/desktop/StandInApp.hpp"

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/StandardMenus.hpp"
#include "platform/desktop/TextKeyCommand.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

namespace marlet::platform {

// The root reads profile_, not the moved-from parameter, which works because profile_ is declared
// before root_ in the class.
StandInApp::StandInApp(Desktop& desktop, int pid, Profile profile)
    : desktop_(desktop), pid_(pid), profile_(std::move(profile)),
      root_(std::make_shared<AXApplicationNode>(pid, profile_.localizedName.value_or(""),
                                                profile_.wakeAttribute, profile_.treeAsleep)) {}

std::shared_ptr<AXNode> StandInApp::addWindow(std::string title, Rect frame) {
    std::lock_guard lock(desktop_.modelMutex());
    auto window = AXNode::make("AXWindow", "AXStandardWindow");
    window->set("AXTitle", AXValue(std::move(title)));
    window->setFrame(frame);
    root_->addChild(window);
    return window;
}

void StandInApp::addWindowChrome(const std::shared_ptr<AXNode>& window) {
    std::lock_guard lock(desktop_.modelMutex());
    // A window without a frame gets its title bar laid out as if it stood at 100, 100 and measured
    // 600 by 400.
    const Rect frame = window->frame().value_or(Rect{{100, 100}, {600, 400}});
    const double x = frame.origin.x;
    const double y = frame.origin.y;
    const char* buttons[] = {"AXCloseButton", "AXMinimizeButton", "AXZoomButton", "AXFullScreenButton"};
    // The buttons are 14 wide and 20 apart: for a window at x 200 they start at 208, 228, 248 and
    // 268.
    double buttonX = x + 8;
    for (const char* subrole : buttons) {
        auto button = AXNode::make("AXButton", subrole);
        button->setFrame(Rect{{buttonX, y + 6}, {14, 14}});
        window->addChild(button);
        buttonX += 20;
    }
    auto title = AXNode::make("AXStaticText");
    // Centred in the window: at x 200 and 800 wide, the title runs from 540 to 660.
    title->setFrame(Rect{{x + frame.size.width / 2 - 60, y + 4}, {120, 18}});
    window->addChild(title);
    window->set("AXTitleUIElement", AXValue(title->element()));
    auto toolbar = AXNode::make("AXToolbar");
    // For the same window the toolbar runs from 850 to 990 and its button from 960 to 984, so the
    // button lies inside it.
    toolbar->setFrame(Rect{{x + frame.size.width - 150, y + 2}, {140, 24}});
    auto toolbarButton = AXNode::make("AXButton", "AXToolbarButton");
    toolbarButton->setFrame(Rect{{x + frame.size.width - 40, y + 4}, {24, 20}});
    toolbar->addChild(toolbarButton);
    window->addChild(toolbar);
}

std::shared_ptr<TextField> StandInApp::addField(TextField::Options options, std::shared_ptr<AXNode> parent) {
    std::lock_guard lock(desktop_.modelMutex());
    if (!parent) {
        // Takes the first window in child order. Without a window the parent stays empty and the
        // field goes directly under the application root.
        for (const auto& child : root_->children()) {
            if (child->role() == "AXWindow") {
                parent = child;
                break;
            }
        }
    }
    auto field = TextField::make(std::move(options));
    Rect area = parent && parent->frame() ? *parent->frame() : Rect{{100, 100}, {600, 400}};
    // Counted before the field is added, and it counts children of any role. Each one moves the
    // field down by 40, so with two children already there it starts 110 below the parent's top.
    // Adding a title bar first therefore pushes the field down too.
    std::size_t index = parent ? parent->children().size() : 0;
    // A multi-line field takes the parent's height less 40, which fits inside the parent when it
    // is the first child: from 30 below the top to 10 above the bottom.
    field->setFrame(Rect{{area.origin.x + 10, area.origin.y + 30 + static_cast<double>(index) * 40},
                         {area.size.width - 20, field->isMultiline() ? area.size.height - 40 : 24}});
    (parent ? parent : std::static_pointer_cast<AXNode>(root_))->addChild(field);
    return field;
}

void StandInApp::focus(const std::shared_ptr<AXNode>& node) {
    std::lock_guard lock(desktop_.modelMutex());
    root_->setFocused(node);
    updateSecureInput();
}

void StandInApp::setFocusDelay(double seconds) {
    std::lock_guard lock(desktop_.modelMutex());
    root_->setFocusDelay(seconds);
}

std::shared_ptr<AXNode> StandInApp::focusedElement() const {
    std::lock_guard lock(desktop_.modelMutex());
    return root_->focused();
}

std::shared_ptr<TextField> StandInApp::focusedField() const {
    // Null both when nothing has the focus and when the focused node is not a TextField.
    return std::dynamic_pointer_cast<TextField>(focusedElement());
}

void StandInApp::modify(const std::function<void()>& change) {
    std::lock_guard lock(desktop_.modelMutex());
    change();
}

std::string StandInApp::fieldValue() const {
    std::lock_guard lock(desktop_.modelMutex());
    // focusedField takes the model lock again through focusedElement, so the mutex has to be one
    // that its owner can lock twice.
    auto field = focusedField();
    return field ? field->value() : "";
}

void StandInApp::setAccessibilityLatency(double seconds) {
    std::lock_guard lock(desktop_.modelMutex());
    latency_ = seconds;
}

double StandInApp::accessibilityLatency() const {
    std::lock_guard lock(desktop_.modelMutex());
    return latency_;
}

void StandInApp::refuseAccessibility(std::optional<AXError> error) {
    std::lock_guard lock(desktop_.modelMutex());
    // An empty value withdraws an earlier refusal.
    refusal_ = error;
}

std::optional<AXError> StandInApp::accessibilityRefusal() const {
    std::lock_guard lock(desktop_.modelMutex());
    return refusal_;
}

void StandInApp::setSecureKeyboardEntry(bool on) {
    std::lock_guard lock(desktop_.modelMutex());
    secureKeyboardEntry_ = on;
    updateSecureInput();
}

void StandInApp::setActive(bool active) {
    std::lock_guard lock(desktop_.modelMutex());
    active_ = active;
    root_->setFrontmost(active);
    updateSecureInput();
}

// Secure text fields and a terminal's secure keyboard entry hold secure event input while the
// application is active.
void StandInApp::updateSecureInput() {
    auto field = focusedField();
    // Recomputed from the whole state rather than adjusted, so the callers need not know which of
    // the conditions changed.
    bool wanted = active_ && (secureKeyboardEntry_ || (field && field->isSecure()));
    // Passing on changes alone keeps enable and disable calls paired: when secure keyboard entry
    // already holds it, focusing a secure field makes no second enable call.
    if (wanted == holdsSecureInput_) {
        return;
    }
    holdsSecureInput_ = wanted;
    if (wanted) {
        desktop_.inputEvents().enableSecureEventInput(pid_);
    } else {
        desktop_.inputEvents().disableSecureEventInput(pid_);
    }
}

std::string StandInApp::typedWithoutField() const {
    std::lock_guard lock(desktop_.modelMutex());
    return typedWithoutField_;
}

std::vector<std::string> StandInApp::menuChoices() const {
    std::lock_guard lock(desktop_.modelMutex());
    return menuChoices_;
}

// Each way out either calls `done` or hands it to paste, even when the key is swallowed, so the
// sender is not left waiting. The model lock is released before `done` runs.
void StandInApp::handleKeyEvent(const Event& event, std::function<void()> done) {
    if (event.type != EventType::keyDown) {
        done();
        return;
    }
    // A key counts as posted by a program when its source state is anything other than the
    // hardware one.
    const bool posted = event.field(EventField::eventSourceStateID) !=
                        static_cast<std::int64_t>(EventSourceState::hidSystemState);
    // The counter is raised in the last condition, so hardware keys, other keys and profiles
    // without losses leave it alone. With 3 in the profile, the third, sixth and ninth posted
    // Backspace vanish.
    if (profile_.losesEveryPostedBackspace > 0 && event.keyCode() == KeyCode::deleteKey && posted &&
        ++postedBackspaces_ % profile_.losesEveryPostedBackspace == 0) {
        done();
        return;
    }
    // The menus answer their key equivalents before any field sees the key.
    const ChordKeys keys = ChordKeys::current(desktop_.inputSources());
    if (const StandardMenus::Item* item = StandardMenus::answer(event.keyCode(), event.flags, keys)) {
        {
            std::lock_guard lock(desktop_.modelMutex());
            menuChoices_.emplace_back(item->title);
        }
        done();
        return;
    }
    std::shared_ptr<TextField> field;
    bool lost = false;
    {
        std::lock_guard lock(desktop_.modelMutex());
        // The shared pointer keeps the field alive after the lock is released, even if it leaves
        // the tree before the command runs.
        field = focusedField();
        // A hardware key skips this question; a posted one may be refused by the field, and is
        // then dropped without a trace.
        lost = field && posted && !field->takesPostedKey(event.keyCode() == KeyCode::deleteKey);
    }
    if (lost) {
        done();
        return;
    }
    const TextKeyCommand command = TextKeyCommand::of(event, keys);
    if (field) {
        runCommand(field, command, event, done);
    } else if (command.action == TextKeyCommand::Action::paste) {
        // The exchange leaves `done` empty, so the check at the end does not call it a second time
        // before the paste has finished.
        paste(nullptr, std::exchange(done, nullptr));
    } else if (command.action == TextKeyCommand::Action::insertText) {
        // Without a field, keys that are neither text nor a paste have no effect.
        std::lock_guard lock(desktop_.modelMutex());
        typedWithoutField_ += event.characters();
    }
    // Empty here when a paste has taken it over, from this method or from runCommand.
    if (done) {
        done();
    }
}

// Runs the field's command for a key; a paste takes `done` over and calls it once the text is in.
// The stand-in's fields know no lines: up, a page up and the line start go to the start, down, a
// page down and the line end to the end.
void StandInApp::runCommand(const std::shared_ptr<TextField>& field, const TextKeyCommand& command,
                            const Event& event, std::function<void()>& done) {
    using Action = TextKeyCommand::Action;
    if (command.action == Action::paste) {
        paste(field, std::exchange(done, nullptr));
        return;
    }
    if (command.action == Action::copy || command.action == Action::cut) {
        std::string selected;
        {
            // A cut reads and removes the selection under one lock, so no other change can slip in
            // between.
            std::lock_guard lock(desktop_.modelMutex());
            selected = field->selectedText();
            if (command.action == Action::cut && !selected.empty()) {
                field->replaceSelectedText("");
            }
        }
        // An empty selection leaves the pasteboard as it was. The write happens after the model
        // lock has been released.
        if (!selected.empty()) {
            desktop_.pasteboard().writeStringFrom(pid_, selected);
        }
        return;
    }
    std::lock_guard lock(desktop_.modelMutex());
    switch (command.action) {
    case Action::moveUp:
    case Action::pageUp:
    case Action::moveToLineStart:
        field->moveToStart(command.extend);
        break;
    case Action::moveDown:
    case Action::pageDown:
    case Action::moveToLineEnd:
        field->moveToEnd(command.extend);
        break;
    case Action::deleteToLineStart:
        field->deleteTo(0);
        break;
    case Action::deleteToLineEnd:
        field->deleteTo(field->length());
        break;
    case Action::insertNewline:
        field->pressReturn();
        break;
    case Action::cancel:
        field->unmarkText();
        break;
    case Action::insertTab:
        // In a single-line field Tab does nothing; the focus stays where it is.
        if (field->isMultiline()) {
            field->insertText("\t");
        }
        break;
    case Action::openLine: // a single-line field has no line to open
        if (field->isMultiline()) {
            field->openLine();
        }
        break;
    // The remaining commands, typed text among them, are left to the field, with the event's
    // characters.
    default:
        field->perform(command, event.characters());
        break;
    }
}

// The application reads the pasteboard (its writer may provide the text lazily, on its own main
// thread) and inserts what it got into the field, or without one sends it on as typed; keys typed
// meanwhile wait, as they would for a busy application.
void StandInApp::paste(const std::shared_ptr<TextField>& field, std::function<void()> done) {
    // toField records whether there was a field at all, because an expired weak pointer looks the
    // same as none. Without it, text meant for a field that has since gone would be recorded as
    // typed without one.
    auto read = [this, weak = weak_from_this(), field = std::weak_ptr(field), toField = field != nullptr,
                 done = std::move(done)] {
        if (!weak.lock()) {
            done();
            return;
        }
        desktop_.pasteboard().readStringFrom(
            pid_, [this, weak, field, toField, done](std::optional<std::string> text) {
                // Holding self keeps the application alive while the text goes in. If the
                // application is gone or the pasteboard gave no text, nothing is inserted, but
                // `done` still runs.
                if (auto self = weak.lock(); self && text) {
                    std::lock_guard lock(desktop_.modelMutex());
                    // A field may have left the interface during the wait; its text is then
                    // dropped.
                    if (auto target = field.lock(); target && target->isAlive()) {
                        target->replaceSelectedText(*text);
                    } else if (!toField) {
                        typedWithoutField_ += *text;
                    }
                }
                done();
            });
    };
    // With a delay of 0.3 the read starts on the system queue 0.3 seconds later; with 0 it starts
    // within this call.
    if (profile_.pasteReadDelay > 0) {
        desktop_.systemQueue().asyncAfter(profile_.pasteReadDelay, read);
    } else {
        read();
    }
}

// Walks the tree with a stack, so the child added last is looked at first and wins where two
// sibling fields overlap. The caller holds the model lock.
std::shared_ptr<AXNode> StandInApp::fieldAt(Point location) const {
    std::vector<std::shared_ptr<AXNode>> pending{root_};
    while (!pending.empty()) {
        auto node = pending.back();
        pending.pop_back();
        if (std::dynamic_pointer_cast<TextField>(node) && node->frame() &&
            node->frame()->contains(location)) {
            return node;
        }
        // Children are searched even when their parent's frame does not contain the point, since
        // the frames are not required to nest.
        pending.insert(pending.end(), node->children().begin(), node->children().end());
    }
    return nullptr;
}

bool StandInApp::hasWindowAt(Point location) const {
    std::lock_guard lock(desktop_.modelMutex());
    for (const auto& child : root_->children()) {
        if (child->role() == "AXWindow" && child->frame() && child->frame()->contains(location)) {
            return true;
        }
    }
    return false;
}

std::vector<WindowInfo> StandInApp::windowInfos() const {
    std::lock_guard lock(desktop_.modelMutex());
    std::vector<WindowInfo> out;
    for (const auto& child : root_->children()) {
        // A window that has no frame is left out, just as hasWindowAt passes it over.
        if (child->role() != "AXWindow" || !child->frame()) {
            continue;
        }
        auto title = child->read("AXTitle");
        // The pointer refers into `title`, which therefore has to outlive its use below.
        const std::string* name = title ? title->get<std::string>() : nullptr;
        // The window number comes from the node's identity: identity 7 gives 10007.
        out.push_back(WindowInfo{static_cast<int>(10000 + child->identity()), pid_,
                                 profile_.localizedName.value_or(""), name ? *name : "", *child->frame(), 0});
    }
    return out;
}

void StandInApp::handleMouseDown(Point location, int clickCount) {
    std::lock_guard lock(desktop_.modelMutex());
    auto node = fieldAt(location);
    auto field = std::dynamic_pointer_cast<TextField>(node);
    // A click outside the fields changes nothing; the focus stays where it was.
    if (!field) {
        return;
    }
    root_->setFocused(field);
    if (clickCount >= 2) {
        // A double click selects the word of the character under the pointer.
        const std::int64_t under = field->offsetAt({location.x - TextField::characterWidth / 2, location.y});
        // Stepping one character on before looking back keeps a click on a word's first letter in
        // that word. In "one two" with the pointer on the "t" at 4, the search starts from 5 and
        // finds 4, and the word's end at 7 gives a length of 3.
        const std::int64_t start = field->wordBoundaryBefore(field->nextCharacter(under));
        // The length is held at 0 or above in case the boundary found after the pointer lies
        // before the start.
        field->select(AXRange{start, std::max<std::int64_t>(field->wordBoundaryAfter(under) - start, 0)});
    } else {
        field->select(AXRange{field->offsetAt(location), 0});
    }
    updateSecureInput();
}

} // namespace marlet::platform
