#pragma once

#include "platform/desktop/AXNode.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

// A text field of another application, behaving like a real one: a value with a selection and caret,
// a placeholder, a secure flag, marked text of an input method, typing and editing commands with
// field undo, and the accessibility attributes of a text element (ranges in UTF-16 units). Touched
// under the desktop's model lock.
class TextField : public AXNode {
public:
    struct Options {
        bool multiline = false; // a text area: Return types a line break
        bool secure = false;
        std::string value{};
        std::optional<std::string> placeholder{};
        bool textMarkers = false; // answers text-marker questions, as web text areas do
    };

    // Text metrics of the stand-in: every UTF-16 unit is this wide and every line this high (points).
    static constexpr double characterWidth = 8;
    static constexpr double lineHeight = 16;

    explicit TextField(Options options);
    static std::shared_ptr<TextField> make(Options options) {
        return std::make_shared<TextField>(std::move(options));
    }

    const std::string& value() const { return value_; }
    // The selection in UTF-16 units; a caret has length 0.
    AXRange selection() const;
    std::int64_t caret() const { return caret_; }
    bool isSecure() const { return secure_; }
    bool isMultiline() const { return multiline_; }
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    std::optional<AXRange> markedRange() const { return marked_; }
    std::string selectedText() const;
    // How many times Return was pressed in a single-line field (its default action).
    int returnCount() const { return returnCount_; }

    // Accessibility writes answer success but leave the field unchanged (a field that ignores them).
    void setWritesIgnored(bool ignored) { writesIgnored_ = ignored; }
    void setPlaceholder(std::optional<std::string> placeholder) { placeholder_ = std::move(placeholder); }
    void setSecure(bool secure);

    // Editing, as the person does it through the keyboard.
    void setValue(std::string value); // replaces everything, caret at the end; one undo step
    void select(AXRange range);       // clamped to the text
    // Typing: consecutive typed text is one undo step.
    void insertText(const std::string& text);
    // A paste or another whole replacement of the selection: its own undo step.
    void replaceSelectedText(const std::string& text);
    void setMarkedText(const std::string& text);
    void unmarkText();
    void deleteBackward(bool byWord);
    void deleteForward();
    void moveLeft(bool extend, bool byWord);
    void moveRight(bool extend, bool byWord);
    void moveToStart(bool extend);
    void moveToEnd(bool extend);
    void selectAll();
    void pressReturn();
    // The caret offset nearest to a point in accessibility coordinates (a click into the field).
    std::int64_t offsetAt(Point location) const;
    bool undo();
    bool redo();

    AXResult<AXValue> read(std::string_view name) override;
    AXError write(std::string_view name, const AXValue& value) override;
    AXResult<AXValue> readParameterized(std::string_view name, const AXValue& parameter) override;
    std::vector<std::string> names() override;

private:
    struct Snapshot {
        std::string value{};
        std::int64_t anchor = 0;
        std::int64_t caret = 0;
    };

    std::int64_t length() const;
    void assign(std::string value);
    // UTF-8 byte offset of a UTF-16 offset, clamped to the text; inside a character it moves past it.
    std::size_t byteAt(std::int64_t offset) const;
    std::int64_t offsetOfByte(std::size_t byte) const;
    // The grapheme boundaries next to a UTF-16 offset.
    std::int64_t previousCharacter(std::int64_t offset) const;
    std::int64_t nextCharacter(std::int64_t offset) const;
    void replaceSelection(const std::string& text, bool typing);
    void moveTo(std::int64_t offset, bool extend);
    std::int64_t wordBoundaryBefore(std::int64_t offset) const;
    std::int64_t wordBoundaryAfter(std::int64_t offset) const;
    void beginEdit(bool typing);
    Rect boundsFor(AXRange range) const;
    AXTextMarker marker(std::int64_t offset);
    std::pair<std::int64_t, std::int64_t> paragraphAround(std::int64_t offset) const;
    std::string substring(std::int64_t location, std::int64_t length) const;

    std::string value_;
    std::int64_t length_ = 0; // of value_, in UTF-16 units
    std::int64_t anchor_ = 0;
    std::int64_t caret_ = 0;
    std::optional<AXRange> marked_;
    std::optional<std::string> placeholder_;
    bool multiline_;
    bool secure_;
    bool textMarkers_;
    bool writesIgnored_ = false;
    int returnCount_ = 0;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    bool typingGroupOpen_ = false;
};

} // namespace marlet::platform
