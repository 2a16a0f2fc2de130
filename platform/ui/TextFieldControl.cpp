/*
 * Draws editable, selectable or plain text in a frame and turns mouse and key events into edits of
 * an EditableText model. The model counts in its own offsets and TextLayout in bytes, so positions
 * pass between them through `byteAt` and `offsetOfByte`. Keys that change the text or move the
 * caret end in `edited`, which scrolls to the caret, asks for a redraw and reports a changed text.
 * Drawing, hit testing and vertical movement share one lazily built layout and `scroll_`.
 */
#include "platform/ui/TextFieldControl.hpp"

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/TextKeyCommand.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>

namespace marlet::platform::ui {
namespace {

using Action = TextKeyCommand::Action;

} // namespace

TextFieldControl::TextFieldControl(Options options, std::string text)
    : options_(options), editing_(std::move(text)) {}

void TextFieldControl::setText(std::string text) {
    // A new model replaces the old one, so the former caret, selection and undo steps go with it.
    editing_ = EditableText(std::move(text));
    setNeedsDisplay();
}

std::string_view TextFieldControl::kind() const {
    return !options_.editable ? "label" : options_.multiline ? "text-view" : "text-field";
}

// The frame less its insets, never smaller than zero: a width of 100 with 8 at each side leaves
// 84, and a width of 10 leaves 0 rather than -6.
Rect TextFieldControl::textBox() const {
    Rect f = frame();
    return {{f.minX() + insets.leading, f.minY() + insets.top},
            {std::max(f.size.width - insets.width(), 0.0), std::max(f.size.height - insets.height(), 0.0)}};
}

// Builds the lines on first use and again once the text or the box width differs from what they
// were made with. A rebuild destroys the old layout, so a reference from here must not be kept
// across an edit or a resize.
const TextLayout& TextFieldControl::layout() const {
    double width = textBox().size.width;
    if (!layout_ || laidOutText_ != text() || laidOutWidth_ != width) {
        TextStyle style;
        style.font = font;
        style.alignment = alignment;
        style.direction = environment().layoutDirection;
        style.truncation = truncation;
        style.lineSpacing = lineSpacing;
        style.lineLimit = options_.multiline ? maximumLines : std::optional<int>(1);
        // A label gets a width so that its one line can be shortened with an ellipsis, while an
        // editable single-line field is laid out at full length and cut by the clip in `draw`. A
        // label that has no width yet is laid out unbounded as well.
        bool wraps = options_.multiline || (!options_.editable && width > 0);
        layout_ = std::make_unique<TextLayout>(std::vector<StyledRun>{StyledRun{text()}}, style,
                                               wraps ? std::optional<double>(width) : std::nullopt);
        laidOutText_ = text();
        laidOutWidth_ = width;
    }
    return *layout_;
}

// Measures without a width, so only line breaks in the text itself start new lines. An empty field
// is as large as its placeholder: at 40 wide with insets of 5 on each side it asks for 40 + 10 + 4
// = 54.
Size TextFieldControl::intrinsicSize() const {
    TextStyle style;
    style.font = font;
    const Size natural = TextLayout::shared({StyledRun{text().empty() ? placeholder : text()}}, style,
                                            std::nullopt, std::nullopt)
                             ->size();
    return {natural.width + insets.width() + 4, natural.height + insets.height()};
}

void TextFieldControl::draw(Canvas& canvas) {
    Rect f = frame();
    if (drawsBackground || bordered) {
        Path box;
        box.addRect(f);
        if (drawsBackground) {
            canvas.fill(box, Color::controlBackground(), f);
        }
        if (bordered) {
            canvas.stroke(box, Color::black().opacity(0.2), StrokeStyle{.lineWidth = 1}, f);
        }
    }
    Rect box = textBox();
    canvas.save();
    // A text view's lines scroll under its insets: they show only between the top and bottom ones.
    Path clip;
    clip.addRect(options_.multiline ? Rect{{f.minX(), box.minY()}, {f.size.width, box.size.height}} : f);
    canvas.clip(clip);
    // Scrolling moves the text up: with the box top at 10 and `scroll_` at 30 the layout starts at
    // -20, and its line at 30 lands on the box top.
    Point origin{box.minX(), box.minY() - scroll_};
    bool active = isFirstResponder() && host() && host()->isKeyWindow();
    if (text().empty() && !placeholder.empty()) {
        TextStyle style;
        style.font = font;
        style.lineLimit = 1;
        canvas.drawText(*TextLayout::shared({StyledRun{placeholder}}, style, box.size.width, std::nullopt),
                        origin, placeholderColor, f);
    } else {
        const TextLayout& shown = layout();
        AXRange selection = editing_.selection();
        if ((active || showsSelectionWhenInactive) && selection.length > 0) {
            std::size_t from = editing_.byteAt(selection.location);
            std::size_t to = editing_.byteAt(selection.location + selection.length);
            for (const Rect& r : shown.selectionRects(from, to)) {
                Path mark;
                mark.addRect(offset(r, origin.x, origin.y));
                canvas.fill(mark, selectionColor.value_or(Color::accent().opacity(0.3)), f);
            }
        }
        canvas.drawText(shown, origin, textColor ? Paint(*textColor) : canvas.environment().foreground, f);
    }
    // The caret shows only for an empty selection, and also over a placeholder, where it stands at
    // the start of the empty text. Its rectangle from the layout has no width, so the bar is given
    // one point.
    if (active && options_.editable && editing_.selection().length == 0) {
        Rect caret = offset(layout().caretRect(editing_.byteAt(editing_.caret())), origin.x, origin.y);
        Path bar;
        bar.addRect({caret.origin, {1, caret.size.height}});
        canvas.fill(bar, textColor ? Paint(*textColor) : canvas.environment().foreground, f);
    }
    canvas.restore();
}

// The reverse of the origin in `draw`: the box corner comes off and the scroll goes back on before
// the layout is asked. The layout answers in bytes, and the result is an offset of the model.
std::size_t TextFieldControl::offsetAt(Point location) const {
    Rect box = textBox();
    std::size_t byte = layout().offsetAt({location.x - box.minX(), location.y - box.minY() + scroll_});
    return static_cast<std::size_t>(editing_.offsetOfByte(byte));
}

void TextFieldControl::mouseDown(const MouseEvent& event) {
    if (!acceptsFirstResponder()) {
        return;
    }
    if (host() && !isFirstResponder()) {
        host()->makeFirstResponder(this);
    }
    bool extend = (event.modifiers & EventFlags::shift) != 0;
    // The caret goes to the click first, since a double click looks for the word around it. A word
    // from 4 to 9 is selected as location 4, length 5.
    editing_.moveTo(static_cast<std::int64_t>(offsetAt(event.location)), extend);
    if (event.clickCount == 2) {
        std::int64_t at = editing_.caret();
        editing_.select({editing_.wordBoundaryBefore(at),
                         editing_.wordBoundaryAfter(at) - editing_.wordBoundaryBefore(at)});
    } else if (event.clickCount >= 3) {
        editing_.selectAll();
    }
    setNeedsDisplay();
}

void TextFieldControl::mouseDragged(const MouseEvent& event) {
    if (acceptsFirstResponder()) {
        editing_.moveTo(static_cast<std::int64_t>(offsetAt(event.location)), true);
        setNeedsDisplay();
    }
}

// Returns whether the key was used. The cases that return early skip `edited`; the others reach it
// even if only the caret moved.
bool TextFieldControl::keyDown(const KeyPress& key) {
    TextKeyCommand command = TextKeyCommand::of(key.event, ChordKeys::current());
    // A copy, because `text()` refers into the model that the switch below changes.
    const std::string before = text();
    bool editing = options_.editable && isEnabled();
    bool handled = true;
    switch (command.action) {
    case Action::none:
    case Action::cancel:
    case Action::save:
    case Action::insertBacktab:
        return false;
    case Action::insertTab:
        if (!options_.multiline || !editing) {
            return false;
        }
        editing_.insertText("\t");
        break;
    case Action::insertNewline:
        if (!options_.multiline) {
            if (onSubmit && editing) {
                // The typing step ends before the callback, so what is typed after a submit is
                // undone apart from what came before.
                editing_.breakUndoCoalescing();
                onSubmit();
                return true;
            }
            return false;
        }
        if (!editing) {
            return false;
        }
        editing_.insertText("\n");
        break;
    case Action::moveUp:
    case Action::moveDown:
        handled = moveVertically(command.action == Action::moveUp ? -1 : 1, command.extend);
        break;
    case Action::pageUp:
    case Action::pageDown:
        handled =
            moveVertically((command.action == Action::pageUp ? -1 : 1) * linesPerPage(), command.extend);
        break;
    case Action::moveToLineStart:
    case Action::moveToLineEnd:
        handled = moveToLineEdge(command.action == Action::moveToLineEnd, command.extend);
        break;
    case Action::deleteToLineStart:
    case Action::deleteToLineEnd:
        if (!editing) {
            return false;
        }
        deleteToLineEdge(command.action == Action::deleteToLineEnd);
        break;
    case Action::copy:
    case Action::cut:
        // In a field that can't be edited, a cut only copies.
        copySelection(command.action == Action::cut && editing);
        break;
    case Action::paste:
        if (!editing) {
            return false;
        }
        paste();
        break;
    case Action::openLine:
        if (!editing) {
            return false;
        }
        if (options_.multiline) { // a single-line field has no line to open
            editing_.openLine();
        }
        break;
    // These change the text, so a read-only field refuses them; commands left to the default case
    // reach the model even there.
    case Action::insertText:
    case Action::deleteBackward:
    case Action::deleteWordBackward:
    case Action::deleteForward:
    case Action::deleteWordForward:
    case Action::deleteToEndOfParagraph:
    case Action::yank:
    case Action::transpose:
    case Action::undo:
    case Action::redo:
        if (!editing) {
            return false;
        }
        editing_.perform(command, key.characters);
        break;
    default:
        editing_.perform(command, key.characters);
        break;
    }
    edited(before);
    return handled;
}

bool TextFieldControl::moveVertically(int lines, bool extend) {
    if (!options_.multiline) {
        // One line has none above or below it, so up goes to the start of the text and down to its
        // end.
        lines < 0 ? editing_.moveToStart(extend) : editing_.moveToEnd(extend);
        return true;
    }
    const TextLayout& shown = layout();
    Rect caret = shown.caretRect(editing_.byteAt(editing_.caret()));
    std::size_t byte = shown.offsetAbove(editing_.byteAt(editing_.caret()), lines, caret.minX());
    editing_.moveTo(editing_.offsetOfByte(byte), extend);
    return true;
}

bool TextFieldControl::moveToLineEdge(bool end, bool extend) {
    editing_.moveTo(lineEdge(end), extend);
    return true;
}

void TextFieldControl::deleteToLineEdge(bool end) {
    editing_.deleteTo(lineEdge(end));
}

// The edge of the line as it is wrapped on screen, which may lie inside a paragraph.
std::int64_t TextFieldControl::lineEdge(bool end) const {
    const TextLayout& shown = layout();
    std::size_t at = editing_.byteAt(editing_.caret());
    return editing_.offsetOfByte(end ? shown.lineEnd(at) : shown.lineStart(at));
}

// The lines the text box shows, less one kept in sight across the page, as a text view pages.
int TextFieldControl::linesPerPage() const {
    // With a box 100 high and lines of 16, six whole lines fit and the page moves by five. The
    // height of the first line stands for all; the lower bounds keep the division defined and the
    // step at one line or more.
    const double lineHeight = std::max(layout().caretRect(0).size.height, 1.0);
    return std::max(static_cast<int>(textBox().size.height / lineHeight) - 1, 1);
}

void TextFieldControl::setEditable(bool editable) {
    if (options_.editable != editable) {
        options_.editable = editable;
        setNeedsDisplay();
    }
}

void TextFieldControl::setSelectable(bool selectable) {
    if (options_.selectable != selectable) {
        options_.selectable = selectable;
        setNeedsDisplay();
    }
}

void TextFieldControl::select(AXRange range) {
    editing_.select(range);
    setNeedsDisplay();
}

void TextFieldControl::setMarkedText(const std::string& text) {
    // Does not pass through `edited`, so a composition in progress is redrawn without a call to
    // `onChange`.
    editing_.setMarkedText(text);
    setNeedsDisplay();
}

void TextFieldControl::insertText(const std::string& text, AXRange replacementRange) {
    const std::string before = this->text();
    editing_.select(replacementRange);
    editing_.insertText(text);
    edited(before);
}

void TextFieldControl::copySelection(bool cut) {
    std::string selected = editing_.selectedText();
    if (selected.empty()) {
        return;
    }
    if (onCopy) {
        onCopy(selected);
    } else {
        Pasteboard& pasteboard = Desktop::current().pasteboard();
        pasteboard.clearContents();
        pasteboard.setString(selected);
    }
    if (cut) {
        editing_.replaceSelectedText("");
    }
}

void TextFieldControl::paste() {
    std::optional<std::string> pasted = Desktop::current().pasteboard().string();
    if (!pasted) {
        return;
    }
    std::string text = *pasted;
    if (!options_.multiline) {
        // Line breaks become spaces to keep a single-line field on one line: "a\nb" goes in as "a
        // b".
        std::replace(text.begin(), text.end(), '\n', ' ');
    }
    editing_.replaceSelectedText(text);
}

void TextFieldControl::edited(const std::string& before) {
    revealCaret();
    setNeedsDisplay();
    if (text() != before && onChange) {
        onChange(text());
    }
}

void TextFieldControl::revealCaret() {
    if (!options_.multiline) {
        return;
    }
    const TextLayout& shown = layout();
    std::size_t line = shown.lineStart(editing_.byteAt(editing_.caret()));
    Rect caret = shown.caretRect(line);
    double visible = textBox().size.height;
    if (caret.minY() < scroll_) {
        scroll_ = caret.minY();
    } else if (caret.maxY() > scroll_ + visible) {
        // Down to the first line that keeps the caret's in sight, so that no sliver of the line above
        // it shows at the top.
        const double needed = caret.maxY() - visible;
        // With 50 visible and lines of 16, a caret line from 64 to 80 needs a scroll of at least
        // 30. The walk goes up over the lines at 48 and 32 and stops before the one at 16, so
        // `scroll_` becomes 32. A line taller than the box keeps its own top.
        double top = caret.minY();
        while (line > 0) {
            // The byte before a line's start belongs to the line above. At offset 0 there is none,
            // which the loop condition rules out.
            const std::size_t above = shown.lineStart(line - 1);
            const double aboveTop = shown.caretRect(above).minY();
            if (aboveTop < needed || aboveTop >= top) {
                break;
            }
            line = above;
            top = aboveTop;
        }
        scroll_ = top;
    }
}

void TextFieldControl::resignedFirstResponder() {
    editing_.breakUndoCoalescing();
    setNeedsDisplay();
}

void TextFieldControl::describe(DumpLine& line) const {
    line.text(text());
    if (!placeholder.empty()) {
        line.add("placeholder", "\"" + placeholder + "\"");
    }
    AXRange selection = editing_.selection();
    line.add("selection", std::to_string(selection.location) + "+" + std::to_string(selection.length));
    if (isFirstResponder()) {
        line.flag("focused");
    }
    if (layout().isTruncated()) {
        line.add("shown", "\"" + layout().visibleText() + "\"");
    }
}

} // namespace marlet::platform::ui
