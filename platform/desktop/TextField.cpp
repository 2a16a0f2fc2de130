#include "platform/desktop/TextField.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::platform {
namespace {

bool isWordCharacter(std::string_view character) {
    auto points = Text::codePoints(character);
    return !points.empty() && (Text::isLetter(points[0]) || Text::isNumber(points[0]) || points[0] == '_');
}

} // namespace

TextField::TextField(Options options)
    : AXNode(options.multiline ? "AXTextArea" : "AXTextField", options.secure ? "AXSecureTextField" : ""),
      placeholder_(std::move(options.placeholder)), multiline_(options.multiline), secure_(options.secure),
      textMarkers_(options.textMarkers) {
    assign(std::move(options.value));
    anchor_ = caret_ = length();
    for (const char* name : {"AXValue", "AXSelectedText", "AXSelectedTextRange"}) {
        setSettable(name, true);
    }
}

void TextField::setSecure(bool secure) {
    secure_ = secure;
    setSubrole(secure ? "AXSecureTextField" : "");
}

std::int64_t TextField::length() const {
    return length_;
}

void TextField::assign(std::string value) {
    value_ = std::move(value);
    length_ = static_cast<std::int64_t>(Text::utf16Length(value_));
}

std::size_t TextField::byteAt(std::int64_t offset) const {
    std::int64_t clamped = std::clamp<std::int64_t>(offset, 0, length());
    if (clamped == length()) {
        return value_.size(); // typing happens at the end: no scan
    }
    auto byte = Text::utf8Offset(value_, static_cast<std::size_t>(clamped));
    return byte ? *byte : *Text::utf8Offset(value_, static_cast<std::size_t>(clamped + 1));
}

std::int64_t TextField::offsetOfByte(std::size_t byte) const {
    if (byte >= value_.size()) {
        return length();
    }
    return static_cast<std::int64_t>(Text::utf16Offset(value_, byte).value_or(Text::utf16Length(value_)));
}

std::int64_t TextField::previousCharacter(std::int64_t offset) const {
    std::size_t at = byteAt(offset);
    std::size_t previous = 0;
    for (std::size_t boundary : Text::graphemeBoundaries(value_)) {
        if (boundary >= at) {
            break;
        }
        previous = boundary;
    }
    return offsetOfByte(previous);
}

std::int64_t TextField::nextCharacter(std::int64_t offset) const {
    std::size_t at = byteAt(offset);
    for (std::size_t boundary : Text::graphemeBoundaries(value_)) {
        if (boundary > at) {
            return offsetOfByte(boundary);
        }
    }
    return length();
}

AXRange TextField::selection() const {
    auto [from, to] = std::minmax(anchor_, caret_);
    return AXRange{from, to - from};
}

std::string TextField::substring(std::int64_t location, std::int64_t count) const {
    std::size_t from = byteAt(location);
    std::size_t to = byteAt(location + count);
    return value_.substr(from, to - from);
}

std::string TextField::selectedText() const {
    AXRange range = selection();
    return substring(range.location, range.length);
}

void TextField::beginEdit(bool typing) {
    if (!typing || !typingGroupOpen_) {
        undo_.push_back(Snapshot{value_, anchor_, caret_});
        redo_.clear();
    }
    typingGroupOpen_ = typing;
}

void TextField::setValue(std::string value) {
    beginEdit(false);
    assign(std::move(value));
    marked_.reset();
    anchor_ = caret_ = length();
}

void TextField::select(AXRange range) {
    std::int64_t from = std::clamp<std::int64_t>(range.location, 0, length());
    std::int64_t to = std::clamp<std::int64_t>(range.location + range.length, from, length());
    anchor_ = from;
    caret_ = to;
    typingGroupOpen_ = false;
}

void TextField::replaceSelection(const std::string& text, bool typing) {
    beginEdit(typing);
    AXRange range = marked_.value_or(selection());
    std::size_t from = byteAt(range.location);
    std::size_t to = byteAt(range.location + range.length);
    std::int64_t start = offsetOfByte(from);
    auto inserted = static_cast<std::int64_t>(Text::utf16Length(text));
    length_ += inserted -
               static_cast<std::int64_t>(Text::utf16Length(std::string_view(value_).substr(from, to - from)));
    value_.replace(from, to - from, text);
    anchor_ = caret_ = start + inserted;
    marked_.reset();
}

void TextField::insertText(const std::string& text) {
    replaceSelection(text, true);
}

void TextField::replaceSelectedText(const std::string& text) {
    replaceSelection(text, false);
}

void TextField::setMarkedText(const std::string& text) {
    AXRange range = marked_.value_or(selection());
    replaceSelection(text, true);
    marked_ = AXRange{range.location, static_cast<std::int64_t>(Text::utf16Length(text))};
}

void TextField::unmarkText() {
    marked_.reset();
}

std::int64_t TextField::wordBoundaryBefore(std::int64_t offset) const {
    auto isWordBefore = [&](std::int64_t at) { return isWordCharacter(substring(previousCharacter(at), 1)); };
    while (offset > 0 && !isWordBefore(offset)) {
        offset = previousCharacter(offset);
    }
    while (offset > 0 && isWordBefore(offset)) {
        offset = previousCharacter(offset);
    }
    return offset;
}

std::int64_t TextField::wordBoundaryAfter(std::int64_t offset) const {
    auto isWordAfter = [&](std::int64_t at) {
        return isWordCharacter(substring(at, nextCharacter(at) - at));
    };
    while (offset < length() && !isWordAfter(offset)) {
        offset = nextCharacter(offset);
    }
    while (offset < length() && isWordAfter(offset)) {
        offset = nextCharacter(offset);
    }
    return offset;
}

void TextField::deleteBackward(bool byWord) {
    if (selection().length == 0 && caret_ > 0) {
        anchor_ = byWord ? wordBoundaryBefore(caret_) : previousCharacter(caret_);
    }
    if (selection().length > 0) {
        replaceSelection("", false);
    }
}

void TextField::deleteForward() {
    if (selection().length == 0 && caret_ < length()) {
        anchor_ = nextCharacter(caret_);
    }
    if (selection().length > 0) {
        replaceSelection("", false);
    }
}

void TextField::moveTo(std::int64_t offset, bool extend) {
    caret_ = std::clamp<std::int64_t>(offset, 0, length());
    if (!extend) {
        anchor_ = caret_;
    }
    marked_.reset();
    typingGroupOpen_ = false;
}

void TextField::moveLeft(bool extend, bool byWord) {
    AXRange range = selection();
    if (!extend && !byWord && range.length > 0) {
        moveTo(range.location, false);
        return;
    }
    moveTo(byWord ? wordBoundaryBefore(caret_) : previousCharacter(caret_), extend);
}

void TextField::moveRight(bool extend, bool byWord) {
    AXRange range = selection();
    if (!extend && !byWord && range.length > 0) {
        moveTo(range.location + range.length, false);
        return;
    }
    moveTo(byWord ? wordBoundaryAfter(caret_) : nextCharacter(caret_), extend);
}

void TextField::moveToStart(bool extend) {
    moveTo(0, extend);
}

void TextField::moveToEnd(bool extend) {
    moveTo(length(), extend);
}

void TextField::selectAll() {
    anchor_ = 0;
    caret_ = length();
    typingGroupOpen_ = false;
}

void TextField::pressReturn() {
    if (multiline_) {
        insertText("\n");
    } else {
        ++returnCount_;
        typingGroupOpen_ = false;
    }
}

bool TextField::undo() {
    if (undo_.empty()) {
        return false;
    }
    redo_.push_back(Snapshot{value_, anchor_, caret_});
    Snapshot back = std::move(undo_.back());
    undo_.pop_back();
    assign(std::move(back.value));
    anchor_ = back.anchor;
    caret_ = back.caret;
    marked_.reset();
    typingGroupOpen_ = false;
    return true;
}

bool TextField::redo() {
    if (redo_.empty()) {
        return false;
    }
    undo_.push_back(Snapshot{value_, anchor_, caret_});
    Snapshot forward = std::move(redo_.back());
    redo_.pop_back();
    assign(std::move(forward.value));
    anchor_ = forward.anchor;
    caret_ = forward.caret;
    typingGroupOpen_ = false;
    return true;
}

Rect TextField::boundsFor(AXRange range) const {
    Rect box = frame().value_or(Rect{{0, 0}, {200, lineHeight + 4}});
    std::string before = substring(0, range.location);
    auto lineStart = before.rfind('\n');
    std::int64_t line = std::count(before.begin(), before.end(), '\n');
    auto column = static_cast<std::int64_t>(
        Text::utf16Length(lineStart == std::string::npos ? before : before.substr(lineStart + 1)));
    std::string inside = substring(range.location, range.length);
    auto width = static_cast<std::int64_t>(Text::utf16Length(inside.substr(0, inside.find('\n'))));
    return Rect{{box.origin.x + 4 + static_cast<double>(column) * characterWidth,
                 box.origin.y + 2 + static_cast<double>(line) * lineHeight},
                {static_cast<double>(width) * characterWidth, lineHeight}};
}

std::int64_t TextField::offsetAt(Point location) const {
    Rect box = frame().value_or(Rect{{0, 0}, {200, lineHeight + 4}});
    auto line = static_cast<std::int64_t>(std::max(0.0, (location.y - box.origin.y - 2) / lineHeight));
    auto column =
        static_cast<std::int64_t>(std::max(0.0, (location.x - box.origin.x - 4) / characterWidth + 0.5));
    std::size_t start = 0;
    for (std::int64_t i = 0; i < line; ++i) {
        std::size_t next = value_.find('\n', start);
        if (next == std::string::npos) {
            return length();
        }
        start = next + 1;
    }
    std::size_t end = std::min(value_.find('\n', start), value_.size());
    std::int64_t lineStart = offsetOfByte(start);
    std::int64_t lineEnd = offsetOfByte(end);
    return std::min(lineStart + column, lineEnd);
}

AXTextMarker TextField::marker(std::int64_t offset) {
    return AXTextMarker{element(), offset};
}

std::pair<std::int64_t, std::int64_t> TextField::paragraphAround(std::int64_t offset) const {
    std::size_t at = byteAt(offset);
    std::size_t from = at == 0 ? 0 : value_.rfind('\n', at - 1);
    from = from == std::string::npos ? 0 : (at == 0 ? 0 : from + 1);
    std::size_t to = value_.find('\n', at);
    to = to == std::string::npos ? value_.size() : to;
    return {offsetOfByte(from), offsetOfByte(to)};
}

AXResult<AXValue> TextField::read(std::string_view name) {
    if (auto error = failure(name)) {
        return std::unexpected(*error);
    }
    if (name == "AXValue") {
        return secure_ ? AXResult<AXValue>(std::unexpected(AXError::noValue)) : AXValue(value_);
    }
    if (name == "AXNumberOfCharacters") {
        return AXValue(length());
    }
    if (name == "AXSelectedTextRange") {
        return AXValue(selection());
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
        std::string before = substring(0, caret_);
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
    if ((name == "AXSelectedTextRange" && !range) || (name != "AXSelectedTextRange" && !text)) {
        return AXError::illegalArgument;
    }
    if (range && (range->location < 0 || range->length < 0 || range->location + range->length > length())) {
        return AXError::illegalArgument;
    }
    if (writesIgnored_) {
        return AXError::success;
    }
    if (name == "AXValue") {
        setValue(*text);
    } else if (name == "AXSelectedText") {
        replaceSelection(*text, false);
    } else {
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
        if (!range || !ownMarker(range->start) || !ownMarker(range->end) ||
            range->end.offset < range->start.offset) {
            return std::unexpected(AXError::illegalArgument);
        }
        return AXValue(substring(range->start.offset, range->end.offset - range->start.offset));
    }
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

} // namespace marlet::platform
