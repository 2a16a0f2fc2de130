#pragma once

#include "platform/desktop/EventTap.hpp"
#include "platform/desktop/KeyLayout.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace marlet::platform {

class Desktop;

// Keyboard and mouse input: event taps and the system's list of them, synthetic events posted by
// this process, global event monitors, the HID key and button state, secure event input, and, for
// tests, the person's physical keys and mouse. Every event travels the window server's road: taps in
// placement order, then the application it is meant for.
class InputEvents {
public:
    // One row of the system's list of event taps.
    struct TapInformation {
        std::uint32_t id = 0;
        TapLocation location = TapLocation::session;
        TapOptions options = TapOptions::active;
        EventMask eventsOfInterest = 0;
        int tappingProcess = 0;
        bool enabled = false;
    };
    using MonitorToken = std::uint64_t;

    explicit InputEvents(Desktop& desktop);

    // Taps of this process. None when the system refuses the tap (keyboard taps need Accessibility
    // trust; tests script further refusals). A new tap is enabled.
    std::shared_ptr<EventTap> createTap(TapLocation location, TapPlacement placement, TapOptions options,
                                        EventMask mask, EventTap::Callback callback);
    // The taps of every process; none when the list cannot be read.
    std::optional<std::vector<TapInformation>> tapList() const;

    // Synthetic events: a keyboard event of a key as the current layout types it, and posting at a tap
    // location. Posting returns at once; the event travels on its own.
    Event makeKeyboardEvent(EventSourceState source, std::uint16_t keyCode, bool keyDown) const;
    void post(TapLocation location, Event event);

    // Global monitors: copies of the events other applications receive, on the main queue.
    MonitorToken addGlobalMonitor(EventMask mask, std::function<void(const Event&)> handler);
    void removeGlobalMonitor(MonitorToken token);
    // The global monitors installed now (tests).
    std::size_t globalMonitorCount() const;

    // Key and button state as a source state sees it: the HID state holds the person's input, the
    // combined session state also what was posted.
    bool keyState(EventSourceState source, std::uint16_t keyCode) const;
    std::uint64_t flagsState(EventSourceState source) const;
    bool buttonState(EventSourceState source, MouseButton button) const;
    Point mouseLocation() const;
    // Seconds of the active clock since the last event of `type` at a source state: the HID state
    // counts the person's input alone, the others what was posted as well. A type not seen yet
    // counts from the clock's origin, as the system counts from its start.
    double secondsSinceLastEvent(EventSourceState source, EventType type) const;

    // Secure event input: while any process holds it, taps and monitors see no key-down or key-up.
    bool isSecureEventInputEnabled() const;
    void enableSecureEventInput(int pid);
    void disableSecureEventInput(int pid);
    // The process that first turned it on in this session, which the registry keeps naming.
    std::optional<int> secureEventInputFirstHolder() const;

    // The person's keyboard (tests). Modifier keys send flag changes.
    void pressKey(std::uint16_t keyCode);
    void releaseKey(std::uint16_t keyCode);
    // A release no tap or monitor ever sees, as when it went to a secure prompt: the key or button
    // is up in the state the system reports, and no event is sent.
    void releaseKeyUnseen(std::uint16_t keyCode);
    void releaseButtonUnseen(MouseButton button);
    // A key-down of a held key as the keyboard repeats it.
    void repeatKey(std::uint16_t keyCode);
    // Presses the key with the modifiers held around it (Command, Control, Option, Shift, Fn).
    void tapKey(std::uint16_t keyCode, std::uint64_t modifiers = 0);
    // Types the keys that carry these labels on a U.S. keyboard, whatever source is selected.
    void typeKeys(std::string_view labels);
    // Types text with the keys of the selected source; false when a character has no key there.
    bool typeText(std::string_view text);

    // The person's mouse (tests). Locations are in event coordinates (top-left origin).
    void mouseDown(Point location, MouseButton button = MouseButton::left, int clickCount = 1);
    void mouseUp(Point location, MouseButton button = MouseButton::left, int clickCount = 1);
    void click(Point location, MouseButton button = MouseButton::left, int clickCount = 1);
    void dragMouse(Point location);
    // The pointer moves with no button held: a mouse-moved event at the new location.
    void moveMouse(Point location);
    // The application puts the pointer somewhere (event coordinates): it is there, and no event says so.
    void warpMouseCursor(Point location);
    // Every warp, in order (tests).
    std::vector<Point> warps() const;
    // A scroll wheel turn at the pointer; positive deltas scroll towards the content's start.
    void scroll(double deltaY);

    // Scripting of the system's answers.
    void refuseTaps(TapOptions options, int count);
    void failTapList(bool fail);
    // How long the window server waits for an active tap before disabling it.
    void setTapTimeout(double seconds);
    double tapTimeout() const;
    // The system turns the tap off on the person's input and tells its callback.
    void disableTapByUserInput(const std::shared_ptr<EventTap>& tap);
    // A tap of another process, listed by the system; it lets every event pass.
    std::shared_ptr<EventTap> installForeignTap(int pid, EventMask mask, bool enabled,
                                                TapOptions options = TapOptions::active);

    // The window server's side.
    std::vector<std::shared_ptr<EventTap>> tapsInOrder() const;
    void notifyGlobalMonitors(const Event& event);

private:
    void mouseButton(Point location, MouseButton button, int clickCount, bool down);
    std::shared_ptr<EventTap> addTap(int pid, TapLocation location, TapPlacement placement,
                                     TapOptions options, EventMask mask, EventTap::Callback callback);
    Event physicalEvent(EventType type) const;
    void tapStroke(const KeyLayout::Stroke& stroke);
    void submitPhysical(Event event);
    // Every event leaves for the window server here, its time noted by type.
    void submit(TapLocation location, Event event, bool physical);
    std::uint64_t modifierFlags(const std::set<std::uint16_t>& keys) const;

    Desktop& desktop_;
    mutable std::mutex mutex_;
    std::array<std::vector<std::shared_ptr<EventTap>>, 3> taps_;
    std::uint32_t nextTapId_ = 1;
    std::map<TapOptions, int> refusals_;
    bool failTapList_ = false;
    double tapTimeout_ = 1.0;
    std::map<MonitorToken, std::pair<EventMask, std::shared_ptr<std::function<void(const Event&)>>>>
        monitors_;
    MonitorToken nextMonitor_ = 1;
    std::set<std::uint16_t> hidKeys_;
    std::set<std::uint16_t> postedKeys_;
    std::uint64_t postedFlags_ = 0;
    bool capsLock_ = false;
    std::set<MouseButton> buttons_;
    std::map<EventType, double> lastPhysical_; // uptime of the last event by type
    std::map<EventType, double> lastAny_;
    Point mouse_{400, 300};
    std::vector<Point> warps_;
    std::map<int, int> secureHolders_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(); // expires with the facility
    std::optional<int> firstSecureHolder_;
};

} // namespace marlet::platform
