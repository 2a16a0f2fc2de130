#pragma once

#include "platform/desktop/EditableText.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/TextLayout.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet::platform::ui {

// A text field, a multi-line text view or a label: text the person edits through the editable-text
// model (caret and selection, the Mac's editing keys, cut, copy and paste through the pasteboard, undo)
// or only selects and copies. A single-line field keeps to one line and hands Return to `onSubmit`,
// Tab and Escape to the window; a text view wraps, types Return and Tab, and scrolls to its caret.
class TextFieldControl : public Control {
public:
    struct Options {
        bool multiline = false;
        bool editable = true;
        bool selectable = true;
        // A password field: what it holds is never read out of it.
        bool secure = false;
    };

    explicit TextFieldControl(Options options, std::string text = "");

    std::string placeholder;
    Color placeholderColor = Color::tertiaryLabel();
    Font font = Font::system(13);
    std::optional<Color> textColor{}; // none: the environment's foreground
    EdgeInsets insets{};              // between the frame and the text
    bool drawsBackground = false;
    bool bordered = false;
    std::optional<int> maximumLines{}; // a label's line limit
    TruncationMode truncation = TruncationMode::tail;
    TextAlignment alignment = TextAlignment::leading;
    double lineSpacing = 0;
    // The selection's fill (none: the accent at 0.3) and whether it shows while the field is not the
    // key window's first responder.
    std::optional<Color> selectionColor{};
    bool showsSelectionWhenInactive = false;
    // Copy and cut hand the selected text here instead of writing the pasteboard themselves.
    std::function<void(const std::string&)> onCopy{};
    // Told after every change the person makes, with the whole text.
    std::function<void(const std::string&)> onChange{};
    // Return in a single-line field.
    std::function<void()> onSubmit{};
    // The object the field edits for, as a field editor's delegate: two fields of one owner are told
    // apart by the pair. None: the field stands alone.
    const void* owner = nullptr;

    const std::string& text() const { return editing_.value(); }
    // Replaces the text from the program (not the person's edit: no change is told).
    void setText(std::string text);
    const EditableText& editing() const { return editing_; }
    bool isEditable() const { return options_.editable; }
    bool isSelectable() const { return options_.selectable; }
    void setEditable(bool editable);
    void setSelectable(bool selectable);
    // Selects from the program, clamped to the text.
    void select(AXRange range);
    bool isSecure() const { return options_.secure; }
    // An input method's composition in progress.
    bool hasMarkedText() const { return editing_.markedRange().has_value(); }
    void setMarkedText(const std::string& text);
    // Ends the open typing step, so the next edit starts an undo step of its own.
    void breakUndoCoalescing() { editing_.breakUndoCoalescing(); }
    // Inserts `text` over `range` as typed input (told as a change): it joins the open typing step
    // unless the coalescing was broken before it. The caret ends after the insert.
    void insertText(const std::string& text, AXRange replacementRange);
    bool isMultiline() const { return options_.multiline; }
    double scrollOffset() const { return scroll_; }
    // Scrolls a multi-line field so that its caret shows, as an edit does; scrolling down it stops
    // where a whole line starts at the top.
    void revealCaret();

    std::string_view kind() const override;
    Size intrinsicSize() const override;
    void draw(Canvas& canvas) override;
    bool acceptsFirstResponder() const override {
        return isEnabled() && (options_.editable || options_.selectable);
    }
    void mouseDown(const MouseEvent& event) override;
    void mouseDragged(const MouseEvent& event) override;
    bool keyDown(const KeyPress& key) override;
    void resignedFirstResponder() override;
    Cursor cursor() const override { return acceptsFirstResponder() ? Cursor::iBeam : Cursor::arrow; }
    void describe(DumpLine& line) const override;
    std::string textContent() const override { return text(); }

private:
    const TextLayout& layout() const;
    Rect textBox() const;
    std::size_t offsetAt(Point location) const;
    bool moveVertically(int lines, bool extend);
    bool moveToLineEdge(bool end, bool extend);
    void deleteToLineEdge(bool end);
    std::int64_t lineEdge(bool end) const;
    int linesPerPage() const;
    void copySelection(bool cut);
    void paste();
    void edited(const std::string& before);

    Options options_;
    EditableText editing_;
    double scroll_ = 0;
    mutable std::unique_ptr<TextLayout> layout_;
    mutable std::string laidOutText_;
    mutable double laidOutWidth_ = -1;
};

} // namespace marlet::platform::ui
