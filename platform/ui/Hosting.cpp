/*
 * Keeps weak references to the windows that host views and passes events and changed settings on
 * to them. The first add() hooks into the desktop; from then on events arrive at route(), which
 * picks one window by pointer position, by the last mouse-down or by key status. The setters store
 * a new value before they tell the windows, because those read it back from here while building
 * their environment.
 */
#include "platform/ui/Hosting.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <algorithm>

namespace marlet::platform::ui {

Hosting& Hosting::current() {
    return Platform::current().shared<Hosting>();
}

Hosting::Hosting() = default;

// The platform takes its shared instances down in reverse order of making; the handler left with the
// application checks the hosting's lifetime instead of the hosting reaching for the desktop here.
Hosting::~Hosting() = default;

void Hosting::add(const std::shared_ptr<HostingWindow>& host) {
    std::erase_if(hosts_, [](const auto& weak) { return weak.expired(); });
    hosts_.push_back(host);
    // The desktop hooks are installed once, with the first window; later windows just join the
    // list.
    if (!installed_) {
        installed_ = true;
        auto handler = [this, alive = lifetime()](const Event& event) {
            if (alive.lock()) {
                route(event);
            }
        };
        Desktop::current().application().setEventHandler(handler);
        Desktop::current().inputEvents().addGlobalMonitor(eventMaskBit(EventType::mouseMoved), handler);
        displayOptions_ = Desktop::current().workspace().notificationCenter().observe(
            std::string(Workspace::accessibilityDisplayOptionsDidChange),
            [this, alive = lifetime()](const Notification&) {
                if (alive.lock()) {
                    for (const auto& each : hosts()) {
                        each->displayOptionsChanged();
                    }
                }
            });
    }
}

// When a host calls this from its destructor, its weak reference has already expired, so the
// !shared test removes it; the address test serves a host that is still alive.
void Hosting::remove(const HostingWindow& host) {
    std::erase_if(hosts_, [&](const auto& weak) {
        auto shared = weak.lock();
        return !shared || shared.get() == &host;
    });
}

std::shared_ptr<HostingWindow> Hosting::hostOf(const Window& window) const {
    for (const auto& weak : hosts_) {
        if (auto host = weak.lock(); host && &host->window() == &window) {
            return host;
        }
    }
    return nullptr;
}

// A snapshot of strong references: while a caller loops over it, windows may be added or removed
// and none in it is destroyed midway.
std::vector<std::shared_ptr<HostingWindow>> Hosting::hosts() const {
    std::vector<std::shared_ptr<HostingWindow>> out;
    for (const auto& weak : hosts_) {
        if (auto host = weak.lock()) {
            out.push_back(host);
        }
    }
    return out;
}

bool Hosting::appearanceMayChange() const {
    const auto shown = hosts();
    return std::any_of(shown.begin(), shown.end(), [](const auto& host) { return host->offersAppearanceChoice(); });
}

void Hosting::setSystemColorScheme(ColorScheme scheme) {
    scheme_ = scheme;
    for (const auto& host : hosts()) {
        host->systemAppearanceChanged();
    }
}

void Hosting::setApplicationAppearance(std::optional<ColorScheme> scheme) {
    applicationAppearance_ = scheme;
    for (const auto& host : hosts()) {
        host->systemAppearanceChanged();
    }
}

void Hosting::setInterfaceLanguage(std::string language) {
    // An unchanged language stops here, so no window is refitted or has its language handler
    // called for nothing.
    if (language == interfaceLanguage_) {
        return;
    }
    interfaceLanguage_ = std::move(language);
    for (const auto& host : hosts()) {
        host->interfaceLanguageChanged();
    }
}

void Hosting::setCursor(Cursor cursor) {
    // Setting the arrow while the arrow shows adds nothing to the record.
    if (cursor != cursor_) {
        cursor_ = cursor;
        cursorChanges_.push_back(cursor);
    }
}

// A window that hosts no views gives null here, not the host that may lie beneath it.
std::shared_ptr<HostingWindow> Hosting::hostAt(Point location) const {
    auto window = Desktop::current().windows().windowAt(location);
    return window ? hostOf(*window) : nullptr;
}

void Hosting::route(const Event& event) {
    Desktop& desktop = Desktop::current();
    switch (event.type) {
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown: {
        auto host = hostAt(event.location);
        auto modal = desktop.application().modalWindow();
        if (host && modal && modal.get() != &host->window() && !host->style().worksWhenModal) {
            host = nullptr; // the modal loop keeps other windows from the mouse
        }
        // Stored even when null: a mouse-down that the modal rule turned away also silences the
        // drags and the up that follow it, instead of sending them to an earlier target.
        mouseTarget_ = host;
        if (host) {
            host->handle(event);
        }
        break;
    }
    case EventType::leftMouseUp:
    case EventType::rightMouseUp:
    case EventType::otherMouseUp:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged:
        if (auto host = mouseTarget_.lock()) {
            host->handle(event);
        }
        break;
    case EventType::mouseMoved: {
        auto host = hostAt(event.location);
        auto previous = hovered_.lock();
        // The old window ends its hover before the new one handles the move, so a cursor the new
        // one sets is not undone by the old one's leaving.
        if (previous && previous != host) {
            previous->pointerLeft();
        }
        hovered_ = host;
        if (host) {
            host->handle(event);
        } else {
            setCursor(Cursor::arrow);
        }
        break;
    }
    case EventType::scrollWheel:
        if (auto host = hostAt(event.location)) {
            host->handle(event);
        }
        break;
    case EventType::keyDown:
    case EventType::keyUp:
    case EventType::flagsChanged:
        if (auto key = desktop.windows().keyWindow()) {
            if (auto host = hostOf(*key)) {
                host->handle(event);
            }
        }
        break;
    default:
        break;
    }
}

} // namespace marlet::platform::ui
