/*
 * Gives bounds-checked access to an event's integer fields, tells mouse events by type, and
 * converts typed text, held as UTF-16, to UTF-8.
 */
#include "platform/desktop/Event.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet::platform {

// A number beyond the 48 slots reads as 0, just like a field that was not set; setField ignores
// such a number.
std::int64_t Event::field(EventField f) const {
    auto index = static_cast<std::size_t>(f);
    return index < fields_.size() ? fields_[index] : 0;
}

void Event::setField(EventField f, std::int64_t value) {
    auto index = static_cast<std::size_t>(f);
    if (index < fields_.size()) {
        fields_[index] = value;
    }
}

// Scrolling counts as a mouse event.
bool Event::isMouse() const {
    switch (type) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::scrollWheel:
    case EventType::otherMouseDown:
    case EventType::otherMouseUp:
    case EventType::otherMouseDragged:
        return true;
    default:
        return false;
    }
}

std::string Event::characters() const {
    return Text::toUtf8(unicode);
}

void Event::setCharacters(std::u16string units) {
    // The limit counts UTF-16 units, not characters: of 25 units the first 20 stay.
    if (units.size() > maxUnicodeLength) {
        units.resize(maxUnicodeLength);
    }
    unicode = std::move(units);
}

} // namespace marlet::platform
