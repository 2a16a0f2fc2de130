#include "platform/desktop/TextField.hpp"

#include "platform/desktop/Utf16.hpp"

#include <algorithm>
#include <cctype>

namespace marlet::platform {
namespace {

bool isWordByte(unsigned char byte) {
    return byte >= 0x80 || std::isalnum(byte) || byte == '_';
}

} // namespace

TextField::TextField(Options options)
    : AXNode(options.multiline ? "AXTextArea" : "AXTextField", options.secure ? "AXSecureTextField" : ""),
      value_(std::move(options.value)), placeholder_(std::move(options.placeholder)),
      multiline_(options.multiline), secure_(options.secure), textMarkers_(options.textMarkers) {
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
    return utf16::length(value_);
}

AXRange TextField::selection() const {
    auto [from, to] = std::minmax(anchor_, caret_);
    return AXRange{from, to - from};
}

std::string TextField::substring(std::int64_t location, std::int64_t count) const {
    std::size_t from = utf16::byteOffset(value_, location);
    std::size_t to = utf16::byteOffset(value_, location + count);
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
    value_ = std::move(value);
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
    std::size_t from = utf16::byteOffset(value_, range.location);
    std::size_t to = utf16::byteOffset(value_, range.location + range.length);
    value_.replace(from, to - from, text);
    anchor_ = caret_ = range.location + utf16::length(text);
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
    marked_ = AXRange{range.location, utf16::length(text)};
}

void TextField::unmarkText() {
    marked_.reset();
}

std::int64_t TextField::wordBoundaryBefore(std::int64_t offset) const {
    std::size_t at = utf16::byteOffset(value_, offset);
    while (at > 0 && !isWordByte(static_cast<unsigned char>(value_[utf16::previousCodePoint(value_, at)]))) {
        at = utf16::previousCodePoint(value_, at);
    }
    while (at > 0 && isWordByte(static_cast<unsigned char>(value_[utf16::previousCodePoint(value_, at)]))) {
        at = utf16::previousCodePoint(value_, at);
    }
    return utf16::offsetOfByte(value_, at);
}

std::int64_t TextField::wordBoundaryAfter(std::int64_t offset) const {
    std::size_t at = utf16::byteOffset(value_, offset);
    while (at < value_.size() && !isWordByte(static_cast<unsigned char>(value_[at]))) {
        at = utf16::nextCodePoint(value_, at);
    }
    while (at < value_.size() && isWordByte(static_cast<unsigned char>(value_[at]))) {
        at = utf16::nextCodePoint(value_, at);
    }
    return utf16::offsetOfByte(value_, at);
}

void TextField::deleteBackward(bool byWord) {
    if (selection().length == 0 && caret_ > 0) {
        std::size_t at = utf16::byteOffset(value_, caret_);
        anchor_ = byWord ? wordBoundaryBefore(caret_)
                         : utf16::offsetOfByte(value_, utf16::previousCodePoint(value_, at));
    }
    if (selection().length > 0) {
        replaceSelection("", false);
    }
}

void TextField::deleteForward() {
    if (selection().length == 0 && caret_ < length()) {
        std::size_t at = utf16::byteOffset(value_, caret_);
        anchor_ = utf16::offsetOfByte(value_, utf16::nextCodePoint(value_, at));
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
    std::size_t at = utf16::byteOffset(value_, caret_);
    moveTo(byWord ? wordBoundaryBefore(caret_)
                  : utf16::offsetOfByte(value_, utf16::previousCodePoint(value_, at)),
           extend);
}

void TextField::moveRight(bool extend, bool byWord) {
    AXRange range = selection();
    if (!extend && !byWord && range.length > 0) {
        moveTo(range.location + range.length, false);
        return;
    }
    std::size_t at = utf16::byteOffset(value_, caret_);
    moveTo(byWord ? wordBoundaryAfter(caret_) : utf16::offsetOfByte(value_, utf16::nextCodePoint(value_, at)),
           extend);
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
    value_ = std::move(back.value);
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
    value_ = std::move(forward.value);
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
    std::int64_t column =
        utf16::length(lineStart == std::string::npos ? before : before.substr(lineStart + 1));
    std::string inside = substring(range.location, range.length);
    std::int64_t width = utf16::length(inside.substr(0, inside.find('\n')));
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
    std::int64_t lineStart = utf16::offsetOfByte(value_, start);
    std::int64_t lineEnd = utf16::offsetOfByte(value_, end);
    return std::min(lineStart + column, lineEnd);
}

AXTextMarker TextField::marker(std::int64_t offset) {
    return AXTextMarker{element(), offset};
}

std::pair<std::int64_t, std::int64_t> TextField::paragraphAround(std::int64_t offset) const {
    std::size_t at = utf16::byteOffset(value_, offset);
    std::size_t from = at == 0 ? 0 : value_.rfind('\n', at - 1);
    from = from == std::string::npos ? 0 : (at == 0 ? 0 : from + 1);
    std::size_t to = value_.find('\n', at);
    to = to == std::string::npos ? value_.size() : to;
    return {utf16::offsetOfByte(value_, from), utf16::offsetOfByte(value_, to)};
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
        std::size_t at = utf16::byteOffset(value_, m->offset);
        if (name == "AXPreviousTextMarkerForTextMarker") {
            return AXValue(marker(utf16::offsetOfByte(value_, utf16::previousCodePoint(value_, at))));
        }
        if (name == "AXNextTextMarkerForTextMarker") {
            return AXValue(marker(utf16::offsetOfByte(value_, utf16::nextCodePoint(value_, at))));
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
