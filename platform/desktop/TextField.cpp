/*
 * Answers accessibility reads and writes for an editable text, translating between UTF-16 offsets,
 * bytes of the stored string and points on a fixed character grid. Names not handled here go to
 * AXNode, and the handled ones first let failure() end the request with an error. Reads are not
 * free of side effects: a selected-range write can leave stale answers or a pending selection
 * behind, which later range reads use up. boundsFor and offsetAt are the two directions of the
 * same geometry and have to keep the same insets and metrics.
 */
#include "platform/desktop/TextField.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <utility>

namespace marlet::platform {

TextField::TextField(Options options)
    : AXNode(options.multiline ? "AXTextArea" : "AXTextField", options.secure ? "AXSecureTextField" : ""),
      EditableText(std::move(options.value)), placeholder_(std::move(options.placeholder)),
      multiline_(options.multiline), secure_(options.secure), textMarkers_(options.textMarkers) {
    // write() answers attributeUnsupported for a name that is not settable, so the three text
    // attributes depend on this loop. Writes of AXFocused are left to AXNode.
    for (const char* name : {"AXValue", "AXSelectedText", "AXSelectedTextRange", "AXFocused"}) {
        setSettable(name, true);
    }
    set("AXEnabled", AXValue(true));
}

void TextField::setSecure(bool secure) {
    // Flag and subrole change together: read() goes by the flag, while a client sees the subrole.
    secure_ = secure;
    setSubrole(secure ? "AXSecureTextField" : "");
}

void TextField::pressReturn() {
    if (multiline_) {
        insertText("\n");
    } else {
        ++returnCount_;
        breakUndoCoalescing();
    }
}

Rect TextField::boundsFor(AXRange range) const {
    Rect box = frame().value_or(Rect{{0, 0}, {200, lineHeight + 4}});
    std::string before = substring(0, range.location);
    auto lineStart = before.rfind('\n');
    std::int64_t line = std::count(before.begin(), before.end(), '\n');
    auto column = static_cast<std::int64_t>(
        Text::utf16Length(lineStart == std::string::npos ? before : before.substr(lineStart + 1)));
    std::string inside = substring(range.location, range.length);
    // Only the range's first line gives the width: "cd\nef" measures as "cd", 16 points. An empty
    // range gives a rectangle of no width at the caret.
    auto width = static_cast<std::int64_t>(Text::utf16Length(inside.substr(0, inside.find('\n'))));
    return Rect{{box.origin.x + 4 + static_cast<double>(column) * characterWidth,
                 box.origin.y + 2 + static_cast<double>(line) * lineHeight},
                {static_cast<double>(width) * characterWidth, lineHeight}};
}

std::int64_t TextField::offsetAt(Point location) const {
    Rect box = frame().value_or(Rect{{0, 0}, {200, lineHeight + 4}});
    auto line = static_cast<std::int64_t>(std::max(0.0, (location.y - box.origin.y - 2) / lineHeight));
    // The added half makes the cast round to the nearest gap between characters: 11 points into
    // the text gives column 1 (1.375 + 0.5), 13 points gives column 2 (1.625 + 0.5).
    auto column =
        static_cast<std::int64_t>(std::max(0.0, (location.x - box.origin.x - 4) / characterWidth + 0.5));
    std::size_t start = 0;
    for (std::int64_t i = 0; i < line; ++i) {
        std::size_t next = value().find('\n', start);
        // The point lies below the last line, so the end of the text is the nearest offset.
        if (next == std::string::npos) {
            return length();
        }
        start = next + 1;
    }
    // On the last line find() answers npos, the largest size, and min() turns that into the end of
    // the text.
    std::size_t end = std::min(value().find('\n', start), value().size());
    std::int64_t lineStart = offsetOfByte(start);
    std::int64_t lineEnd = offsetOfByte(end);
    // A point right of the line's end stays before its line feed instead of running into the next
    // line.
    return std::min(lineStart + column, lineEnd);
}

AXTextMarker TextField::marker(std::int64_t offset) {
    return AXTextMarker{element(), offset};
}

// The edges leave out the line feeds. An offset standing on a line feed belongs to the paragraph
// it ends: in "ab\ncd", offset 2 gives 0 to 2 and offset 3 gives 3 to 5.
std::pair<std::int64_t, std::int64_t> TextField::paragraphAround(std::int64_t offset) const {
    std::size_t at = byteAt(offset);
    // At 0 there is nothing to search, and at - 1 would wrap round to npos and search the whole
    // text backwards.
    std::size_t from = at == 0 ? 0 : value().rfind('\n', at - 1);
    from = from == std::string::npos ? 0 : (at == 0 ? 0 : from + 1);
    std::size_t to = value().find('\n', at);
    to = to == std::string::npos ? value().size() : to;
    return {offsetOfByte(from), offsetOfByte(to)};
}

AXResult<AXValue> TextField::read(std::string_view name) {
    if (auto error = failure(name)) {
        return std::unexpected(*error);
    }
    if (name == "AXValue") {
        if (secure_) {
            return std::unexpected(AXError::noValue);
        }
        return valueLimit_ && *valueLimit_ < length() ? AXValue(substring(0, *valueLimit_)) : AXValue(value());
    }
    if (name == "AXNumberOfCharacters") {
        // The post-increment leaves the first read exact: at length 10 with a step of 3, the reads
        // answer 10, 13, 16.
        return AXValue(length() + countDrift_ * countReads_++);
    }
    if (name == "AXSelectedTextRange") {
        // The order of these cases counts. A hidden caret answers before any stale read or pending
        // selection is used up, and the skew touches only the answer that is neither stale nor
        // pending.
        if (caretHiddenWhileUnfocused_ && !hasApplicationFocus()) {
            return std::unexpected(AXError::noValue);
        }
        if (staleReadsLeft_ > 0) {
            --staleReadsLeft_;
            return AXValue(staleRange_);
        }
        if (pendingSelection_) {
            // The old range is copied before select() moves the selection, and the exchange
            // empties the pending one so that it is applied once.
            const AXRange before = selection();
            select(*std::exchange(pendingSelection_, std::nullopt));
            return AXValue(before);
        }
        AXRange range = selection();
        // The upper bound leaves room for the range's length, so the skewed range still fits the
        // text: 2 units at 7 in a text of 10, skewed by 5, read as location 8.
        range.location = std::clamp<std::int64_t>(range.location + rangeReadSkew_, 0, length() - range.length);
        return AXValue(range);
    }
    if (name == "AXSelectedText") {
        return secure_ ? AXResult<AXValue>(std::unexpected(AXError::noValue)) : AXValue(selectedText());
    }
    if (name == "AXPlaceholderValue") {
        return placeholder_ ? AXResult<AXValue>(AXValue(*placeholder_)) : std::unexpected(AXError::noValue);
    }
    if (name == "AXVisibleCharacterRange") {
        return AXValue(AXRange{0, length()});
    }
    if (name == "AXInsertionPointLineNumber") {
        // Lines are numbered from 0 by the line feeds before the caret, so a caret right after a
        // line feed is already on the next line.
        std::string before = substring(0, caret());
        return AXValue(static_cast<std::int64_t>(std::count(before.begin(), before.end(), '\n')));
    }
    if (textMarkers_ && name == "AXSelectedTextMarkerRange") {
        AXRange range = selection();
        return AXValue(AXTextMarkerRange{marker(range.location), marker(range.location + range.length)});
    }
    if (textMarkers_ && name == "AXStartTextMarker") {
        return AXValue(marker(0));
    }
    if (textMarkers_ && name == "AXEndTextMarker") {
        return AXValue(marker(length()));
    }
    return AXNode::read(name);
}

AXError TextField::write(std::string_view name, const AXValue& value) {
    if (name != "AXValue" && name != "AXSelectedText" && name != "AXSelectedTextRange") {
        return AXNode::write(name, value);
    }
    if (auto error = failure(name)) {
        return *error;
    }
    if (!isSettable(name)) {
        return AXError::attributeUnsupported;
    }
    const auto* text = value.get<std::string>();
    const auto* range = value.get<AXRange>();
    // A value of another type leaves its pointer null: the range attribute needs a range, the two
    // text attributes a string.
    if ((name == "AXSelectedTextRange" && !range) || (name != "AXSelectedTextRange" && !text)) {
        return AXError::illegalArgument;
    }
    // A range may end exactly at the text's end: in 5 units, location 5 with length 0 is a caret
    // and passes, while length 1 there is refused.
    if (range && (range->location < 0 || range->length < 0 || range->location + range->length > length())) {
        return AXError::illegalArgument;
    }
    // Comes after the checks, so a field that ignores writes still refuses a malformed one with an
    // error.
    if (writesIgnored_) {
        return AXError::success;
    }
    if (name == "AXValue") {
        setValue(*text);
    } else if (name == "AXSelectedText") {
        replaceSelectedText(*text);
    } else if (selectionMovesAfterRead_) {
        // A second write before the next read replaces this one, so only the latest range is
        // applied.
        pendingSelection_ = *range;
    } else {
        // Has to be taken before select(), or the stale reads would answer the new range. With
        // staleRangeReads_ at 2, the next reads answer old, old, new.
        staleRange_ = selection();
        staleReadsLeft_ = staleRangeReads_;
        select(*range);
    }
    return AXError::success;
}

AXResult<AXValue> TextField::readParameterized(std::string_view name, const AXValue& parameter) {
    if (auto error = failure(name)) {
        return std::unexpected(*error);
    }
    auto validRange = [&](const AXRange* range) {
        return range && range->location >= 0 && range->length >= 0 &&
               range->location + range->length <= length();
    };
    // The identity check refuses a marker of another element even when its offset would fit this
    // text.
    auto ownMarker = [&](const AXTextMarker& m) {
        return m.element.identity() == identity() && m.offset >= 0 && m.offset <= length();
    };
    if (name == "AXStringForRange" || name == "AXBoundsForRange") {
        const auto* range = parameter.get<AXRange>();
        if (!validRange(range)) {
            return std::unexpected(AXError::illegalArgument);
        }
        return name == "AXStringForRange" ? AXValue(substring(range->location, range->length))
                                          : AXValue(boundsFor(*range));
    }
    if (name == "AXLineForIndex") {
        const auto* index = parameter.get<std::int64_t>();
        // The length itself is a valid index, the caret position after the last unit.
        if (!index || *index < 0 || *index > length()) {
            return std::unexpected(AXError::illegalArgument);
        }
        std::string before = substring(0, *index);
        return AXValue(static_cast<std::int64_t>(std::count(before.begin(), before.end(), '\n')));
    }
    if (!textMarkers_) {
        return AXNode::readParameterized(name, parameter);
    }
    if (name == "AXStringForTextMarkerRange") {
        const auto* range = parameter.get<AXTextMarkerRange>();
        // A range whose end comes before its start is refused, since its length would be negative
        // below; equal ends give an empty string.
        if (!range || !ownMarker(range->start) || !ownMarker(range->end) ||
            range->end.offset < range->start.offset) {
            return std::unexpected(AXError::illegalArgument);
        }
        return AXValue(substring(range->start.offset, range->end.offset - range->start.offset));
    }
    if (name == "AXBoundsForTextMarkerRange") {
        const auto* range = parameter.get<AXTextMarkerRange>();
        if (!range || !ownMarker(range->start) || !ownMarker(range->end) ||
            range->end.offset < range->start.offset) {
            return std::unexpected(AXError::illegalArgument);
        }
        return AXValue(boundsFor({range->start.offset, range->end.offset - range->start.offset}));
    }
    // Null for a parameter of another type, which is checked only for the three names that need a
    // marker; other names reach AXNode with their parameter untouched.
    const auto* m = parameter.get<AXTextMarker>();
    if (name == "AXPreviousTextMarkerForTextMarker" || name == "AXNextTextMarkerForTextMarker" ||
        name == "AXParagraphTextMarkerRangeForTextMarker") {
        if (!m || !ownMarker(*m)) {
            return std::unexpected(AXError::illegalArgument);
        }
        if (name == "AXPreviousTextMarkerForTextMarker") {
            return AXValue(marker(previousCharacter(m->offset)));
        }
        if (name == "AXNextTextMarkerForTextMarker") {
            return AXValue(marker(nextCharacter(m->offset)));
        }
        auto [from, to] = paragraphAround(m->offset);
        return AXValue(AXTextMarkerRange{marker(from), marker(to)});
    }
    return AXNode::readParameterized(name, parameter);
}

std::vector<std::string> TextField::names() {
    // The optional names are listed only while read() has an answer for them here: the placeholder
    // when there is one, the marker names when markers are on.
    std::vector<std::string> out = AXNode::names();
    out.insert(out.end(), {"AXValue", "AXNumberOfCharacters", "AXSelectedTextRange", "AXSelectedText",
                           "AXVisibleCharacterRange", "AXInsertionPointLineNumber"});
    if (placeholder_) {
        out.push_back("AXPlaceholderValue");
    }
    if (textMarkers_) {
        out.insert(out.end(), {"AXSelectedTextMarkerRange", "AXStartTextMarker", "AXEndTextMarker"});
    }
    return out;
}

bool TextField::takesPostedKey(bool backspace) {
    // A lost Backspace is refused before the count is looked at, so it uses up none of the keys
    // left.
    if (backspace && postedBackspacesLost_) {
        return false;
    }
    if (!postedKeysLeft_) {
        return true;
    }
    // With 2 keys left, the first two presses are taken and the third is refused; the count stays
    // at 0 until it is set again.
    if (*postedKeysLeft_ <= 0) {
        return false;
    }
    --*postedKeysLeft_;
    return true;
}

} // namespace marlet::platform
