/*
 * Turns the person's simulated input and this process's posted events into submissions to the
 * window server, and keeps the tap, monitor, key and button state that callers query. The physical
 * input methods share one pattern: change the state under mutex_, build the event from the new
 * state, release the lock, then submit. Posted keys and flags are kept apart from physical ones,
 * so a query for the HID state can leave them out. tapsInOrder and notifyGlobalMonitors, the
 * window server's side, lock the same non-recursive mutex, so submissions are made without it.
 * addTap, modifierFlags and physicalEvent take no lock and rely on their caller holding it.
 */
#include "platform/desktop/InputEvents.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <unistd.h>

namespace marlet::platform {
namespace {

// A tap whose mask has even one of these bits needs Accessibility trust in createTap; a mask of
// mouse events alone does not.
constexpr EventMask keyboardMask =
    eventMaskBit(EventType::keyDown) | eventMaskBit(EventType::keyUp) | eventMaskBit(EventType::flagsChanged);

// The clock counts in seconds and event timestamps in nanoseconds: an uptime of 1.5 becomes
// 1500000000.
std::uint64_t nowNanoseconds() {
    return static_cast<std::uint64_t>(Clock::active().uptime() * 1e9);
}

// The chord modifiers in the order a hand presses them, with their left-hand keys.
constexpr std::pair<std::uint64_t, std::uint16_t> chordModifiers[] = {
    {EventFlags::command, KeyCode::command},      {EventFlags::control, KeyCode::control},
    {EventFlags::option, KeyCode::option},        {EventFlags::shift, KeyCode::shift},
    {EventFlags::secondaryFn, KeyCode::function},
};

} // namespace

InputEvents::InputEvents(Desktop& desktop) : desktop_(desktop) {}

// Call with mutex_ held, since it takes the next id and changes the tap lists. Ids rise in
// creation order, whatever the placement.
std::shared_ptr<EventTap> InputEvents::addTap(int pid, TapLocation location, TapPlacement placement,
                                              TapOptions options, EventMask mask,
                                              EventTap::Callback callback) {
    auto tap = std::make_shared<EventTap>(nextTapId_++, pid, location, options, mask, std::move(callback));
    // The location's numeric value is the index, so it must stay below 3, the size of taps_.
    auto& list = taps_[static_cast<std::size_t>(location)];
    if (placement == TapPlacement::headInsert) {
        list.insert(list.begin(), tap);
    } else {
        list.push_back(tap);
    }
    return tap;
}

std::shared_ptr<EventTap> InputEvents::createTap(TapLocation location, TapPlacement placement,
                                                 TapOptions options, EventMask mask,
                                                 EventTap::Callback callback) {
    // Trust is read before mutex_ is taken, so the lock is not held during the call into the
    // permissions object.
    bool trusted = desktop_.permissions().isAccessibilityTrusted();
    std::lock_guard lock(mutex_);
    // Scripted refusals come before the trust check, so an untrusted call uses one up too. With a
    // count of 2, the next two calls with these options return null and the third goes on to the
    // trust check.
    if (int& refusals = refusals_[options]; refusals > 0) {
        --refusals;
        return nullptr;
    }
    if ((mask & keyboardMask) != 0 && !trusted) {
        return nullptr;
    }
    return addTap(::getpid(), location, placement, options, mask, std::move(callback));
}

// Skips the trust check and the scripted refusals, which apply to createTap alone. The tap has no
// callback and goes to the end of the session list.
std::shared_ptr<EventTap> InputEvents::installForeignTap(int pid, EventMask mask, bool enabled,
                                                         TapOptions options) {
    std::lock_guard lock(mutex_);
    auto tap = addTap(pid, TapLocation::session, TapPlacement::tailAppend, options, mask, nullptr);
    tap->setEnabled(enabled);
    return tap;
}

std::optional<std::vector<InputEvents::TapInformation>> InputEvents::tapList() const {
    std::lock_guard lock(mutex_);
    // A scripted failure gives no list at all, which callers can tell from an empty list of taps.
    if (failTapList_) {
        return std::nullopt;
    }
    std::vector<TapInformation> out;
    for (const auto& list : taps_) {
        for (const auto& tap : list) {
            // Invalid taps stay in taps_ and are filtered out on reading. Disabled ones are still
            // reported, with enabled set to false.
            if (tap->isValid()) {
                out.push_back(TapInformation{tap->id(), tap->location(), tap->options(), tap->mask(),
                                             tap->ownerPid(), tap->isEnabled()});
            }
        }
    }
    return out;
}

// Returns a snapshot whose shared pointers keep each tap alive after the lock is gone, even if the
// lists change meanwhile. Order is by location value, then by position within the list. Disabled
// taps are included, so the caller has to check for them.
std::vector<std::shared_ptr<EventTap>> InputEvents::tapsInOrder() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<EventTap>> out;
    for (const auto& list : taps_) {
        for (const auto& tap : list) {
            if (tap->isValid()) {
                out.push_back(tap);
            }
        }
    }
    return out;
}

// Builds the event without posting it or touching any key state. Its flags keep their default, so
// a caller that wants modifiers sets them before post.
Event InputEvents::makeKeyboardEvent(EventSourceState source, std::uint16_t keyCode, bool keyDown) const {
    Event event;
    event.type = keyDown ? EventType::keyDown : EventType::keyUp;
    event.timestamp = nowNanoseconds();
    event.setField(EventField::keyboardEventKeycode, keyCode);
    event.setField(EventField::eventSourceStateID, static_cast<std::int64_t>(source));
    event.setField(EventField::eventSourceUnixProcessID, ::getpid());
    event.setField(EventField::keyboardEventKeyboardType, desktop_.inputSources().keyboardType());
    auto layout = desktop_.inputSources().currentKeyLayout();
    // Input methods carry no key layout; with none at hand the event gets no characters from here,
    // only its key code.
    if (layout) {
        std::uint32_t dead = 0;
        event.setCharacters(Text::toUtf16(layout->translate(keyCode, 0, dead)));
    }
    return event;
}

// Records the effect on the session's key state before sending, so keyState already answers for
// the new state when the event arrives.
void InputEvents::post(TapLocation location, Event event) {
    {
        std::lock_guard lock(mutex_);
        if (event.type == EventType::keyDown) {
            postedKeys_.insert(event.keyCode());
        } else if (event.type == EventType::keyUp) {
            postedKeys_.erase(event.keyCode());
        } else if (event.type == EventType::flagsChanged) {
            // Replaces the earlier posted flags instead of adding to them: posting Command and
            // then a flags change of 0 leaves no posted modifier.
            postedFlags_ = event.flags;
        }
    }
    // The block above has to end first, because submit locks mutex_ again.
    submit(location, std::move(event), false);
}

InputEvents::MonitorToken InputEvents::addGlobalMonitor(EventMask mask,
                                                        std::function<void(const Event&)> handler) {
    std::lock_guard lock(mutex_);
    MonitorToken token = nextMonitor_++;
    // The handler sits in a shared pointer so that a call already queued or running keeps it alive
    // when its monitor is removed.
    monitors_.emplace(
        token, std::pair(mask, std::make_shared<std::function<void(const Event&)>>(std::move(handler))));
    return token;
}

void InputEvents::removeGlobalMonitor(MonitorToken token) {
    std::lock_guard lock(mutex_);
    monitors_.erase(token);
}

std::size_t InputEvents::globalMonitorCount() const {
    std::lock_guard lock(mutex_);
    return monitors_.size();
}

// Queues one call for each monitor whose mask has the event's type. Each call holds its own copy
// of the event, since the reference may be gone when the main queue gets to it.
void InputEvents::notifyGlobalMonitors(const Event& event) {
    std::lock_guard lock(mutex_);
    for (const auto& [token, monitor] : monitors_) {
        if ((monitor.first & eventMaskBit(event.type)) == 0) {
            continue;
        }
        // Monitors run on the main thread, where the desktop also goes away: the lifetime check holds.
        DispatchQueue::main().async(
            [this, alive = std::weak_ptr(lifetime_), token, handler = monitor.second, event] {
                // This test must come before any use of a member: the call may run after this
                // object was destroyed, and lifetime_ expires with it.
                if (!alive.lock()) {
                    return;
                }
                bool live;
                {
                    // The monitor may have been removed between queueing and now, so the token is
                    // looked up again; after a removal on the main thread the handler is not
                    // called any more.
                    std::lock_guard lock(mutex_);
                    live = monitors_.contains(token);
                }
                // The handler runs with the lock released, so it can add or remove monitors,
                // itself included, without a deadlock.
                if (live) {
                    (*handler)(event);
                }
            });
    }
}

// A key that was only posted reads as up for the HID state and as down for the other states; a
// physically held key is down for all of them.
bool InputEvents::keyState(EventSourceState source, std::uint16_t keyCode) const {
    std::lock_guard lock(mutex_);
    return hidKeys_.contains(keyCode) ||
           (source != EventSourceState::hidSystemState && postedKeys_.contains(keyCode));
}

// Physical modifiers are worked out from the held keys on each call, while posted ones are the
// flags of the last posted change.
std::uint64_t InputEvents::flagsState(EventSourceState source) const {
    std::lock_guard lock(mutex_);
    std::uint64_t flags = modifierFlags(hidKeys_);
    return source == EventSourceState::hidSystemState ? flags : flags | postedFlags_;
}

// The source makes no difference here: buttons_ follows the physical mouse, and post records no
// buttons.
bool InputEvents::buttonState(EventSourceState, MouseButton button) const {
    std::lock_guard lock(mutex_);
    return buttons_.contains(button);
}

void InputEvents::warpMouseCursor(Point location) {
    std::lock_guard lock(mutex_);
    mouse_ = location;
    warps_.push_back(location);
}

std::vector<Point> InputEvents::warps() const {
    std::lock_guard lock(mutex_);
    return warps_;
}

Point InputEvents::mouseLocation() const {
    std::lock_guard lock(mutex_);
    return mouse_;
}

bool InputEvents::isSecureEventInputEnabled() const {
    std::lock_guard lock(mutex_);
    return !secureHolders_.empty();
}

// Holds are counted per process. If process 10 enables twice and process 20 once, input stays
// secure until 10 has disabled twice and 20 once. The first holder remains 10 even after that.
void InputEvents::enableSecureEventInput(int pid) {
    std::lock_guard lock(mutex_);
    ++secureHolders_[pid];
    if (!firstSecureHolder_) {
        firstSecureHolder_ = pid;
    }
}

void InputEvents::disableSecureEventInput(int pid) {
    std::lock_guard lock(mutex_);
    auto it = secureHolders_.find(pid);
    // A process without a hold is ignored, and an entry goes away when its count reaches zero,
    // which is what lets isSecureEventInputEnabled test for an empty map.
    if (it != secureHolders_.end() && --it->second <= 0) {
        secureHolders_.erase(it);
    }
}

std::optional<int> InputEvents::secureEventInputFirstHolder() const {
    std::lock_guard lock(mutex_);
    return firstSecureHolder_;
}

// Caps Lock counts by its toggled state, not by whether its key is down, so the held key is
// skipped in the loop. Other modifier keys add both their general flag and their device bit.
std::uint64_t InputEvents::modifierFlags(const std::set<std::uint16_t>& keys) const {
    std::uint64_t flags = capsLock_ ? EventFlags::alphaShift : 0;
    for (std::uint16_t key : keys) {
        if (auto modifier = modifierKey(key); modifier && key != KeyCode::capsLock) {
            flags |= modifier->flag | modifier->deviceBit;
        }
    }
    return flags;
}

// Takes flags and location from the current state, so callers update that state first. A Command
// press therefore carries the Command flag and its release does not.
Event InputEvents::physicalEvent(EventType type) const {
    Event event;
    event.type = type;
    event.flags = modifierFlags(hidKeys_);
    event.location = mouse_;
    event.timestamp = nowNanoseconds();
    event.setField(EventField::eventSourceStateID,
                   static_cast<std::int64_t>(EventSourceState::hidSystemState));
    return event;
}

// Adds the keyboard type, so it serves key events; mouse events go straight to submit.
void InputEvents::submitPhysical(Event event) {
    event.setField(EventField::keyboardEventKeyboardType, desktop_.inputSources().keyboardType());
    submit(TapLocation::hid, std::move(event), true);
}

// Notes the time under the lock, then hands the event over without it. Physical events count in
// both time maps, posted ones in lastAny_ alone.
void InputEvents::submit(TapLocation location, Event event, bool physical) {
    {
        std::lock_guard lock(mutex_);
        const double now = Clock::active().uptime();
        lastAny_[event.type] = now;
        if (physical) {
            lastPhysical_[event.type] = now;
        }
    }
    desktop_.windowServer().submit(location, std::move(event), physical);
}

double InputEvents::secondsSinceLastEvent(EventSourceState source, EventType type) const {
    std::lock_guard lock(mutex_);
    const auto& last = source == EventSourceState::hidSystemState ? lastPhysical_ : lastAny_;
    const double now = Clock::active().uptime();
    auto found = last.find(type);
    // With the clock at 12.5, a type last seen at 10 gives 2.5, and a type never seen gives 12.5.
    return found == last.end() ? now : now - found->second;
}

void InputEvents::pressKey(std::uint16_t keyCode) {
    Event event;
    {
        std::lock_guard lock(mutex_);
        bool modifier = modifierKey(keyCode).has_value();
        // The lock toggles on the press alone; releasing the key leaves capsLock_ as it is, so the
        // release event still carries the flag while the lock is on.
        if (keyCode == KeyCode::capsLock) {
            capsLock_ = !capsLock_;
        }
        hidKeys_.insert(keyCode);
        event = physicalEvent(modifier ? EventType::flagsChanged : EventType::keyDown);
    }
    event.setField(EventField::keyboardEventKeycode, keyCode);
    submitPhysical(std::move(event));
}

void InputEvents::releaseKey(std::uint16_t keyCode) {
    Event event;
    {
        std::lock_guard lock(mutex_);
        hidKeys_.erase(keyCode);
        event = physicalEvent(modifierKey(keyCode) ? EventType::flagsChanged : EventType::keyUp);
    }
    event.setField(EventField::keyboardEventKeycode, keyCode);
    submitPhysical(std::move(event));
}

// Changes the state only. Without an event, a listener that tracks keys through taps or monitors
// still believes the key is held and can learn otherwise from keyState.
void InputEvents::releaseKeyUnseen(std::uint16_t keyCode) {
    std::lock_guard lock(mutex_);
    hidKeys_.erase(keyCode);
}

void InputEvents::releaseButtonUnseen(MouseButton button) {
    std::lock_guard lock(mutex_);
    buttons_.erase(button);
}

// Leaves hidKeys_ alone, so the key should have been pressed before; the autorepeat field marks
// the event as no fresh press.
void InputEvents::repeatKey(std::uint16_t keyCode) {
    Event event;
    {
        std::lock_guard lock(mutex_);
        event = physicalEvent(EventType::keyDown);
    }
    event.setField(EventField::keyboardEventKeycode, keyCode);
    event.setField(EventField::keyboardEventAutorepeat, 1);
    submitPhysical(std::move(event));
}

// Modifiers go down in table order and come up in reverse. Command with Shift gives Command down,
// Shift down, key down, key up, Shift up, Command up, and both key events carry both flags. Flag
// bits outside the table are ignored.
void InputEvents::tapKey(std::uint16_t keyCode, std::uint64_t modifiers) {
    std::vector<std::uint16_t> held;
    for (auto [flag, key] : chordModifiers) {
        if ((modifiers & flag) != 0) {
            pressKey(key);
            held.push_back(key);
        }
    }
    pressKey(keyCode);
    releaseKey(keyCode);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        releaseKey(*it);
    }
}

void InputEvents::tapStroke(const KeyLayout::Stroke& stroke) {
    tapKey(stroke.keyCode, (stroke.shift ? EventFlags::shift : 0) | (stroke.option ? EventFlags::option : 0));
}

void InputEvents::typeKeys(std::string_view labels) {
    KeyLayout us(layouts::usMac());
    for (const std::string& label : Text::graphemes(labels)) {
        // A label with no key on this layout is skipped and typing goes on, unlike in typeText,
        // which stops.
        if (auto stroke = us.strokeFor(label)) {
            tapStroke(*stroke);
        }
    }
}

// Works character by character, so when it returns false the characters before the missing one
// have already been typed. Empty text succeeds.
bool InputEvents::typeText(std::string_view text) {
    auto layout = desktop_.inputSources().currentKeyLayout();
    for (const std::string& character : Text::graphemes(text)) {
        // A line break maps to the Return key directly and works even when the selected source has
        // no layout.
        auto stroke = character == "\n" ? std::optional(KeyLayout::Stroke{KeyCode::returnKey})
                                        : (layout ? layout->strokeFor(character) : std::nullopt);
        if (!stroke) {
            return false;
        }
        tapStroke(*stroke);
    }
    return true;
}

void InputEvents::mouseDown(Point location, MouseButton button, int clickCount) {
    mouseButton(location, button, clickCount, true);
}

void InputEvents::mouseUp(Point location, MouseButton button, int clickCount) {
    mouseButton(location, button, clickCount, false);
}

void InputEvents::mouseButton(Point location, MouseButton button, int clickCount, bool down) {
    static constexpr EventType downs[] = {EventType::leftMouseDown, EventType::rightMouseDown,
                                          EventType::otherMouseDown};
    static constexpr EventType ups[] = {EventType::leftMouseUp, EventType::rightMouseUp,
                                        EventType::otherMouseUp};
    // Any button other than left and right shares the third pair of event types; the button number
    // field set below tells them apart.
    std::size_t kind = button == MouseButton::left ? 0 : button == MouseButton::right ? 1 : 2;
    Event event;
    {
        std::lock_guard lock(mutex_);
        mouse_ = location;
        if (down) {
            buttons_.insert(button);
        } else {
            buttons_.erase(button);
        }
        event = physicalEvent(down ? downs[kind] : ups[kind]);
    }
    // The count is the caller's and is not worked out from timing, so a double click needs a
    // second click call with a count of 2.
    event.setField(EventField::mouseEventClickState, clickCount);
    event.setField(EventField::mouseEventButtonNumber, static_cast<std::int64_t>(button));
    submit(TapLocation::hid, std::move(event), true);
}

void InputEvents::click(Point location, MouseButton button, int clickCount) {
    mouseDown(location, button, clickCount);
    mouseUp(location, button, clickCount);
}

void InputEvents::dragMouse(Point location) {
    Event event;
    {
        std::lock_guard lock(mutex_);
        mouse_ = location;
        // The right button wins when both are held.
        event = physicalEvent(buttons_.contains(MouseButton::right) ? EventType::rightMouseDragged
                                                                    : EventType::leftMouseDragged);
    }
    submit(TapLocation::hid, std::move(event), true);
}

void InputEvents::moveMouse(Point location) {
    Event event;
    {
        std::lock_guard lock(mutex_);
        mouse_ = location;
        event = physicalEvent(EventType::mouseMoved);
    }
    desktop_.windowServer().submit(TapLocation::hid, std::move(event), true);
}

void InputEvents::scroll(double deltaY) {
    Event event;
    {
        std::lock_guard lock(mutex_);
        event = physicalEvent(EventType::scrollWheel);
    }
    // The cast cuts a fraction towards zero: 2.7 becomes 2 and -0.5 becomes 0.
    event.setField(EventField::scrollWheelEventDeltaAxis1, static_cast<std::int64_t>(deltaY));
    submit(TapLocation::hid, std::move(event), true);
}

void InputEvents::refuseTaps(TapOptions options, int count) {
    std::lock_guard lock(mutex_);
    // Sets the count instead of adding to it, so 0 lifts the refusals still pending for these
    // options.
    refusals_[options] = count;
}

void InputEvents::failTapList(bool fail) {
    std::lock_guard lock(mutex_);
    failTapList_ = fail;
}

void InputEvents::setTapTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    tapTimeout_ = seconds;
}

double InputEvents::tapTimeout() const {
    std::lock_guard lock(mutex_);
    return tapTimeout_;
}

// The tap must not be null. It is turned off before its callback hears of it, so a callback that
// turns it on again has the last word. The notice goes to this tap directly, past the window
// server and the event times.
void InputEvents::disableTapByUserInput(const std::shared_ptr<EventTap>& tap) {
    tap->setEnabled(false);
    Event pseudo;
    pseudo.type = EventType::tapDisabledByUserInput;
    pseudo.timestamp = nowNanoseconds();
    tap->notify(pseudo.type, pseudo);
}

} // namespace marlet::platform
