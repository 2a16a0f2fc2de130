#include "platform/ui/TextSelection.hpp"

#include "platform/desktop/EditableText.hpp"

#include <cctype>

namespace marlet::platform::ui {

std::string TextSelection::of(const std::string& text) const {
    const std::size_t start = std::min(from(), text.size());
    return text.substr(start, std::min(to(), text.size()) - start);
}

TextSelection TextSelection::wordAround(const std::string& text, std::size_t offset) {
    const EditableText editing(text);
    const std::int64_t at = editing.offsetOfByte(std::min(offset, text.size()));
    const std::int64_t next = editing.nextCharacter(at);
    const std::size_t byte = editing.byteAt(at);
    // A space or a mark of ASCII is a word of its own.
    if (byte < text.size() && static_cast<unsigned char>(text[byte]) < 0x80 && !std::isalnum(static_cast<unsigned char>(text[byte]))) {
        return {byte, editing.byteAt(next)};
    }
    return {editing.byteAt(editing.wordBoundaryBefore(next)), editing.byteAt(editing.wordBoundaryAfter(at))};
}

} // namespace marlet::platform::ui
