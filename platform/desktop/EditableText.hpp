#pragma once

#include "platform/desktop/AXValue.hpp"
#include "platform/desktop/TextKeyCommand.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

// The editing model of a text field: a UTF-8 value with a selection and caret counted in UTF-16 units
// (as accessibility counts them), marked text of an input method, the person's editing commands by
// grapheme and by word, the kill buffer of Control-K and Control-Y, and undo in which consecutive
// typing is one step. The stand-in applications' fields and the interface's own text fields both
// edit through it.
class EditableText {
public:
    explicit EditableText(std::string value = "");

    const std::string& value() const { return value_; }
    // The length of the value in UTF-16 units.
    std::int64_t length() const { return length_; }
    // The selection in UTF-16 units; a caret has length 0.
    AXRange selection() const;
    std::int64_t caret() const { return caret_; }
    std::int64_t anchor() const { return anchor_; }
    std::optional<AXRange> markedRange() const { return marked_; }
    std::string selectedText() const;
    std::string substring(std::int64_t location, std::int64_t length) const;
    // UTF-8 byte offset of a UTF-16 offset, clamped to the text; inside a character it moves past it.
    std::size_t byteAt(std::int64_t offset) const;
    std::int64_t offsetOfByte(std::size_t byte) const;
    // The grapheme boundaries next to a UTF-16 offset.
    std::int64_t previousCharacter(std::int64_t offset) const;
    std::int64_t nextCharacter(std::int64_t offset) const;
    std::int64_t wordBoundaryBefore(std::int64_t offset) const;
    std::int64_t wordBoundaryAfter(std::int64_t offset) const;

    void setValue(std::string value); // replaces everything, caret at the end; one undo step
    void select(AXRange range);       // clamped to the text
    // Typing: consecutive typed text is one undo step.
    void insertText(const std::string& text);
    // A paste or another whole replacement of the selection: its own undo step.
    void replaceSelectedText(const std::string& text);
    void setMarkedText(const std::string& text);
    void unmarkText();
    void deleteBackward(bool byWord);
    void deleteForward(bool byWord);
    // Deletes from the caret to `offset` (a line's edge), or the selection when there is one.
    void deleteTo(std::int64_t offset);
    void moveTo(std::int64_t offset, bool extend);
    void moveLeft(bool extend, bool byWord);
    void moveRight(bool extend, bool byWord);
    void moveToStart(bool extend);
    void moveToEnd(bool extend);
    // To the start or the end of the paragraph (the text between line feeds); from its edge on to the
    // edge of the one before or after.
    void moveToParagraphEdge(bool end, bool extend);
    // To the start or the end of the caret's own paragraph, staying at the edge it is at.
    void moveWithinParagraph(bool end, bool extend);
    // Deletes the selection, else to the paragraph's end, else (at its end) the line feed, into the
    // kill buffer; kills one after the other with nothing between them gather there.
    void killToEndOfParagraph();
    // The kill buffer, in place of the selection; nothing when it is empty.
    void yank();
    // Swaps the characters either side of the caret and moves past them; at a paragraph's end, the
    // two before it. Nothing with a selection or fewer than two characters to swap.
    void transpose();
    // A line feed after the caret, which stays before it.
    void openLine();
    void selectAll();
    // Ends the open typing step, so the next typed text starts a new one.
    void breakUndoCoalescing() { typingGroupOpen_ = false; }
    bool undo();
    bool redo();
    // Performs a key's command when it needs neither the layout of lines nor the pasteboard (typing,
    // deleting, moving along the text and its paragraphs, the kill and the yank, transposing, select
    // all, undo); false for the others, which the field does (opening a line among them: only a field
    // of lines has one to open).
    bool perform(const TextKeyCommand& command, const std::string& typed);

private:
    struct Snapshot {
        std::string value{};
        std::int64_t anchor = 0;
        std::int64_t caret = 0;
    };

    void assign(std::string value);
    std::int64_t paragraphStart(std::int64_t offset) const;
    std::int64_t paragraphEnd(std::int64_t offset) const;
    void replaceSelection(const std::string& text, bool typing);
    void beginEdit(bool typing);
    void restore(Snapshot snapshot);

    std::string value_;
    std::int64_t length_ = 0; // of value_, in UTF-16 units
    std::int64_t anchor_ = 0;
    std::int64_t caret_ = 0;
    std::optional<AXRange> marked_;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    bool typingGroupOpen_ = false;
    std::string killed_;
    bool killOpen_ = false; // the last change was a kill: the next one adds to the buffer
};

} // namespace marlet::platform
