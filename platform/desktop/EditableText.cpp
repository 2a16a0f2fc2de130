/*
 * Edits a UTF-8 string whose positions are given in UTF-16 units, so edits convert offsets to
 * bytes, change the string and convert back. Partial changes go through replaceSelection, which
 * has beginEdit record an undo snapshot first; setValue, undo and redo swap the whole value. The
 * deleting commands stretch the selection by moving anchor_ and then replace it with nothing. Two
 * flags carry state between calls: typingGroupOpen_ merges consecutive typing into one undo step
 * and killOpen_ lets consecutive kills gather. Moving the caret closes both.
 */
#include "platform/desktop/EditableText.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::platform {
namespace {

// Only the first code point decides, so a letter with combining marks after it still counts as
// part of a word. Empty text does not count.
bool isWordCharacter(std::string_view character) {
    auto points = Text::codePoints(character);
    return !points.empty() && (Text::isLetter(points[0]) || Text::isNumber(points[0]) || points[0] == '_');
}

} // namespace

EditableText::EditableText(std::string value) {
    assign(std::move(value));
    anchor_ = caret_ = length();
}

// Keeps length_ in step with value_. The anchor and caret are left to the caller, which must set
// them because the old offsets may lie beyond the new text.
void EditableText::assign(std::string value) {
    value_ = std::move(value);
    length_ = static_cast<std::int64_t>(Text::utf16Length(value_));
}

std::size_t EditableText::byteAt(std::int64_t offset) const {
    std::int64_t clamped = std::clamp<std::int64_t>(offset, 0, length());
    if (clamped == length()) {
        return value_.size(); // typing happens at the end: no scan
    }
    auto byte = Text::utf8Offset(value_, static_cast<std::size_t>(clamped));
    // An offset between the two halves of a surrogate pair has no byte of its own, so the next one
    // is used. In "a😀", offset 2 becomes 3, which is byte 5. The addition stays within the text
    // because clamped is below length() here.
    return byte ? *byte : *Text::utf8Offset(value_, static_cast<std::size_t>(clamped + 1));
}

// A byte at or past the end gives length(), and so does one for which no UTF-16 offset is found.
std::int64_t EditableText::offsetOfByte(std::size_t byte) const {
    if (byte >= value_.size()) {
        return length();
    }
    return static_cast<std::int64_t>(Text::utf16Offset(value_, byte).value_or(Text::utf16Length(value_)));
}

// Walks the grapheme boundaries from the start of the text and keeps the last one below the
// offset, so the cost grows with the text. At offset 0 it returns 0.
std::int64_t EditableText::previousCharacter(std::int64_t offset) const {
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

std::int64_t EditableText::nextCharacter(std::int64_t offset) const {
    std::size_t at = byteAt(offset);
    for (std::size_t boundary : Text::graphemeBoundaries(value_)) {
        if (boundary > at) {
            return offsetOfByte(boundary);
        }
    }
    // With no boundary further on, the end of the text is the answer, so callers can step forward
    // without a check of their own.
    return length();
}

// The anchor may lie on either side of the caret: anchor 5 and caret 2 read as location 2, length
// 3.
AXRange EditableText::selection() const {
    auto [from, to] = std::minmax(anchor_, caret_);
    return AXRange{from, to - from};
}

std::string EditableText::substring(std::int64_t location, std::int64_t count) const {
    std::size_t from = byteAt(location);
    std::size_t to = byteAt(location + count);
    return value_.substr(from, to - from);
}

std::string EditableText::selectedText() const {
    AXRange range = selection();
    return substring(range.location, range.length);
}

// Must run before the value changes, since it saves the state to return to. Within an open typing
// group it saves nothing, and redo_ is already empty there: the group's first edit cleared it, and
// undo closes the group through restore.
void EditableText::beginEdit(bool typing) {
    killOpen_ = false;
    if (!typing || !typingGroupOpen_) {
        undo_.push_back(Snapshot{value_, anchor_, caret_});
        redo_.clear();
    }
    typingGroupOpen_ = typing;
}

void EditableText::setValue(std::string value) {
    beginEdit(false);
    assign(std::move(value));
    marked_.reset();
    anchor_ = caret_ = length();
}

void EditableText::select(AXRange range) {
    std::int64_t from = std::clamp<std::int64_t>(range.location, 0, length());
    // The lower bound is from, so a negative length collapses to a caret. Location 3 with length 4
    // in a text of 5 units selects 3 to 5.
    std::int64_t to = std::clamp<std::int64_t>(range.location + range.length, from, length());
    anchor_ = from;
    caret_ = to;
    typingGroupOpen_ = false;
    killOpen_ = false;
}

void EditableText::replaceSelection(const std::string& text, bool typing) {
    beginEdit(typing);
    // Marked text goes before the selection, so a new composition or its final text replaces the
    // former composition.
    AXRange range = marked_.value_or(selection());
    std::size_t from = byteAt(range.location);
    std::size_t to = byteAt(range.location + range.length);
    // Read back from the byte because byteAt may have moved the location past a split surrogate
    // pair.
    std::int64_t start = offsetOfByte(from);
    auto inserted = static_cast<std::int64_t>(Text::utf16Length(text));
    // Adjusts the length by the difference instead of counting the whole text again. It has to
    // come before the replacement, while the removed bytes can still be measured: "ab" in place of
    // "é" adds 2 - 1 = 1.
    length_ += inserted -
               static_cast<std::int64_t>(Text::utf16Length(std::string_view(value_).substr(from, to - from)));
    value_.replace(from, to - from, text);
    anchor_ = caret_ = start + inserted;
    marked_.reset();
}

void EditableText::insertText(const std::string& text) {
    replaceSelection(text, true);
}

void EditableText::replaceSelectedText(const std::string& text) {
    replaceSelection(text, false);
}

void EditableText::setMarkedText(const std::string& text) {
    // Taken before replaceSelection, which clears marked_ and moves the caret. Passing true for
    // typing lets the successive updates of a composition share one undo step.
    AXRange range = marked_.value_or(selection());
    replaceSelection(text, true);
    marked_ = AXRange{range.location, static_cast<std::int64_t>(Text::utf16Length(text))};
}

void EditableText::unmarkText() {
    marked_.reset();
}

// Skips back over non-word characters and then over the word itself: from offset 5 in "foo, bar"
// it passes the space and comma to 3, then reaches 0. Asking substring for one unit also works for
// a surrogate pair, because byteAt moves the end past it.
std::int64_t EditableText::wordBoundaryBefore(std::int64_t offset) const {
    auto isWordBefore = [&](std::int64_t at) { return isWordCharacter(substring(previousCharacter(at), 1)); };
    while (offset > 0 && !isWordBefore(offset)) {
        offset = previousCharacter(offset);
    }
    while (offset > 0 && isWordBefore(offset)) {
        offset = previousCharacter(offset);
    }
    return offset;
}

// The mirror of wordBoundaryBefore: from offset 3 in "foo, bar" it skips to 5 and then stops at 8.
std::int64_t EditableText::wordBoundaryAfter(std::int64_t offset) const {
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

// An existing selection is deleted as it is, whatever byWord says. The anchor moves before the
// snapshot is taken, so undo brings the text back with the deleted part selected. At the start of
// the text without a selection nothing happens, and no undo step is recorded.
void EditableText::deleteBackward(bool byWord) {
    if (selection().length == 0 && caret_ > 0) {
        anchor_ = byWord ? wordBoundaryBefore(caret_) : previousCharacter(caret_);
    }
    if (selection().length > 0) {
        replaceSelection("", false);
    }
}

void EditableText::deleteForward(bool byWord) {
    if (selection().length == 0 && caret_ < length()) {
        anchor_ = byWord ? wordBoundaryAfter(caret_) : nextCharacter(caret_);
    }
    if (selection().length > 0) {
        replaceSelection("", false);
    }
}

// The offset may lie on either side of the caret, since selection() orders the two ends. An offset
// equal to the caret deletes nothing and leaves the undo history alone.
void EditableText::deleteTo(std::int64_t offset) {
    if (selection().length == 0) {
        anchor_ = std::clamp<std::int64_t>(offset, 0, length());
    }
    if (selection().length > 0) {
        replaceSelection("", false);
    }
}

void EditableText::moveTo(std::int64_t offset, bool extend) {
    caret_ = std::clamp<std::int64_t>(offset, 0, length());
    if (!extend) {
        anchor_ = caret_;
    }
    marked_.reset();
    typingGroupOpen_ = false;
    killOpen_ = false;
}

void EditableText::moveLeft(bool extend, bool byWord) {
    AXRange range = selection();
    // A plain move with a selection collapses it to its left edge instead of stepping a character:
    // 2 to 5 becomes a caret at 2. Moves by word start from the caret even then.
    if (!extend && !byWord && range.length > 0) {
        moveTo(range.location, false);
        return;
    }
    moveTo(byWord ? wordBoundaryBefore(caret_) : previousCharacter(caret_), extend);
}

void EditableText::moveRight(bool extend, bool byWord) {
    AXRange range = selection();
    if (!extend && !byWord && range.length > 0) {
        moveTo(range.location + range.length, false);
        return;
    }
    moveTo(byWord ? wordBoundaryAfter(caret_) : nextCharacter(caret_), extend);
}

void EditableText::moveToStart(bool extend) {
    moveTo(0, extend);
}

void EditableText::moveToEnd(bool extend) {
    moveTo(length(), extend);
}

void EditableText::moveToParagraphEdge(bool end, bool extend) {
    std::size_t at = byteAt(caret_);
    if (end) {
        // Standing at a line feed, it steps over it so that repeated moves advance: in "ab\ncd",
        // from 2 the search starts at 3 and ends at 5.
        at = at < value_.size() && value_[at] == '\n' ? at + 1 : at;
        const std::size_t feed = value_.find('\n', at);
        moveTo(offsetOfByte(feed == std::string::npos ? value_.size() : feed), extend);
    } else {
        at = at > 0 && value_[at - 1] == '\n' ? at - 1 : at;
        // At byte 0, at - 1 would wrap around and rfind would search the whole text, hence the
        // separate case.
        const std::size_t feed = at == 0 ? std::string::npos : value_.rfind('\n', at - 1);
        moveTo(offsetOfByte(feed == std::string::npos ? 0 : feed + 1), extend);
    }
}

// Unlike moveToParagraphEdge, this does not step over a feed beside the offset, so repeating it
// stays in place.
std::int64_t EditableText::paragraphStart(std::int64_t offset) const {
    const std::size_t at = byteAt(offset);
    const std::size_t feed = at == 0 ? std::string::npos : value_.rfind('\n', at - 1);
    return offsetOfByte(feed == std::string::npos ? 0 : feed + 1);
}

std::int64_t EditableText::paragraphEnd(std::int64_t offset) const {
    const std::size_t feed = value_.find('\n', byteAt(offset));
    return offsetOfByte(feed == std::string::npos ? value_.size() : feed);
}

void EditableText::moveWithinParagraph(bool end, bool extend) {
    moveTo(end ? paragraphEnd(caret_) : paragraphStart(caret_), extend);
}

void EditableText::killToEndOfParagraph() {
    // Read now, because replaceSelection clears killOpen_ through beginEdit.
    const bool gathering = killOpen_;
    if (selection().length == 0) {
        const std::int64_t end = paragraphEnd(caret_);
        // At the paragraph's end the feed itself is taken. Three kills from the start of "ab\ncd"
        // remove "ab", the feed and "cd", and the buffer then holds the whole text.
        anchor_ = end > caret_ ? end : nextCharacter(caret_);
    }
    const std::string killed = selectedText();
    if (killed.empty()) {
        return; // nothing to kill: the buffer stays
    }
    replaceSelection("", false);
    killed_ = gathering ? killed_ + killed : killed;
    // Set after the replacement, which has just cleared it.
    killOpen_ = true;
}

// The buffer is kept, so the same text can be yanked repeatedly, each time as its own undo step.
void EditableText::yank() {
    if (!killed_.empty()) {
        replaceSelection(killed_, false);
    }
}

void EditableText::transpose() {
    if (selection().length != 0) {
        return;
    }
    // At a paragraph's end the two characters before the caret, else those either side of it.
    const std::int64_t middle = caret_ == paragraphEnd(caret_) ? previousCharacter(caret_) : caret_;
    // In "abc" with the caret at 1, middle is 1, start 0 and end 2, which gives "bac" with the
    // caret at 2. With the caret at 3, middle is 2, which gives "acb".
    const std::int64_t start = previousCharacter(middle);
    if (start == middle) {
        return; // nothing before to swap with
    }
    const std::int64_t end = nextCharacter(middle);
    const std::string swapped = substring(middle, end - middle) + substring(start, middle - start);
    // Selecting both characters lets one replacement swap them in a single undo step and leave the
    // caret after them.
    anchor_ = start;
    caret_ = end;
    replaceSelection(swapped, false);
}

void EditableText::openLine() {
    replaceSelection("\n", false);
    // The replacement leaves the caret after the feed, which is one UTF-16 unit, so one step back
    // puts it before.
    anchor_ = caret_ = caret_ - 1;
}

void EditableText::selectAll() {
    anchor_ = 0;
    caret_ = length();
    typingGroupOpen_ = false;
    killOpen_ = false;
}

// Leaves both history stacks alone; undo and redo move the snapshots between them. Closing the
// typing group makes the next typed text save a snapshot of its own.
void EditableText::restore(Snapshot snapshot) {
    assign(std::move(snapshot.value));
    anchor_ = snapshot.anchor;
    caret_ = snapshot.caret;
    marked_.reset();
    typingGroupOpen_ = false;
    killOpen_ = false;
}

bool EditableText::undo() {
    if (undo_.empty()) {
        return false;
    }
    // The present state has to be saved before restore overwrites it, or redo could not return to
    // it.
    redo_.push_back(Snapshot{value_, anchor_, caret_});
    Snapshot back = std::move(undo_.back());
    undo_.pop_back();
    restore(std::move(back));
    return true;
}

bool EditableText::redo() {
    if (redo_.empty()) {
        return false;
    }
    undo_.push_back(Snapshot{value_, anchor_, caret_});
    Snapshot forward = std::move(redo_.back());
    redo_.pop_back();
    restore(std::move(forward));
    return true;
}

// True means the command belongs here, not that it changed anything: undo with an empty history
// still answers true. The typed text matters only to insertText.
bool EditableText::perform(const TextKeyCommand& command, const std::string& typed) {
    using Action = TextKeyCommand::Action;
    switch (command.action) {
    case Action::insertText:
        insertText(typed);
        return true;
    case Action::deleteBackward:
    case Action::deleteWordBackward:
        deleteBackward(command.action == Action::deleteWordBackward);
        return true;
    case Action::deleteForward:
    case Action::deleteWordForward:
        deleteForward(command.action == Action::deleteWordForward);
        return true;
    case Action::moveLeft:
    case Action::moveWordLeft:
        moveLeft(command.extend, command.action == Action::moveWordLeft);
        return true;
    case Action::moveRight:
    case Action::moveWordRight:
        moveRight(command.extend, command.action == Action::moveWordRight);
        return true;
    case Action::moveToParagraphStart:
    case Action::moveToParagraphEnd:
        moveToParagraphEdge(command.action == Action::moveToParagraphEnd, command.extend);
        return true;
    case Action::moveToBeginningOfParagraph:
    case Action::moveToEndOfParagraph:
        moveWithinParagraph(command.action == Action::moveToEndOfParagraph, command.extend);
        return true;
    case Action::deleteToEndOfParagraph:
        killToEndOfParagraph();
        return true;
    case Action::yank:
        yank();
        return true;
    case Action::transpose:
        transpose();
        return true;
    case Action::moveToStart:
        moveToStart(command.extend);
        return true;
    case Action::moveToEnd:
        moveToEnd(command.extend);
        return true;
    case Action::selectAll:
        selectAll();
        return true;
    case Action::undo:
        undo();
        return true;
    case Action::redo:
        redo();
        return true;
    default:
        return false;
    }
}

} // namespace marlet::platform
