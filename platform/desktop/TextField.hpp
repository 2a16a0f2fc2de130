#pragma once

#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/EditableText.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

// A text field of another application, behaving like a real one: the editable text (value, selection
// and caret, marked text, editing commands, undo), a placeholder, a secure flag, and the accessibility
// attributes of a text element (ranges in UTF-16 units). Touched under the desktop's model lock.
class TextField : public AXNode, public EditableText {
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

    bool isSecure() const { return secure_; }
    bool isMultiline() const { return multiline_; }
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    // How many times Return was pressed in a single-line field (its default action).
    int returnCount() const { return returnCount_; }

    // Accessibility writes answer success but leave the field unchanged (a field that ignores them).
    void setWritesIgnored(bool ignored) { writesIgnored_ = ignored; }
    void setPlaceholder(std::optional<std::string> placeholder) { placeholder_ = std::move(placeholder); }
    void setSecure(bool secure);
    // Its selected range answers no value until the field has its application's focus, as some web
    // editors do.
    void setCaretHiddenWhileUnfocused(bool hidden) { caretHiddenWhileUnfocused_ = hidden; }
    // Its value answers only its first `units` UTF-16 units while its count and ranges tell the whole
    // text, as large web editors do; none answers all of it.
    void setValueLimit(std::optional<std::int64_t> units) { valueLimit_ = units; }
    // Each read of its character count answers `step` more than the one before, as a field the
    // application is still filling does.
    void setCountDrift(std::int64_t step) { countDrift_ = step; }
    // After each selected-range write, its next `reads` reads of the range answer the range before it,
    // as an application that updates the attribute late does.
    void setStaleRangeReads(int reads) { staleRangeReads_ = reads; }
    // Its selected range reads `units` off the real one (clamped to the text), as a tree whose caret
    // lags the application's does.
    void setRangeReadSkew(std::int64_t units) { rangeReadSkew_ = units; }
    // A selected-range write moves nothing until the range is next read: that read answers the range
    // before, and the selection moves after it, as an application that applies the write on its next
    // turn does.
    void setSelectionMovesAfterRead(bool moves) { selectionMovesAfterRead_ = moves; }
    // Of the key presses a program posts to it, it takes only the next `keys` and loses the rest, as
    // an editor that drops keys arriving faster than it redraws; none takes them all.
    void setPostedKeysTaken(std::optional<int> keys) { postedKeysLeft_ = keys; }
    // It loses every Backspace a program posts and takes its other keys.
    void setPostedBackspacesLost(bool lost) { postedBackspacesLost_ = lost; }
    // Whether a key press a program posted reaches it; a taken one counts against `setPostedKeysTaken`.
    bool takesPostedKey(bool backspace);

    // Editing, as the person does it through the keyboard, is the editable text's; Return types a line
    // break in a text area and is the default action of a single-line field.
    void pressReturn();
    // The caret offset nearest to a point in accessibility coordinates (a click into the field).
    std::int64_t offsetAt(Point location) const;

    AXResult<AXValue> read(std::string_view name) override;
    AXError write(std::string_view name, const AXValue& value) override;
    AXResult<AXValue> readParameterized(std::string_view name, const AXValue& parameter) override;
    std::vector<std::string> names() override;

private:
    Rect boundsFor(AXRange range) const;
    AXTextMarker marker(std::int64_t offset);
    std::pair<std::int64_t, std::int64_t> paragraphAround(std::int64_t offset) const;

    std::optional<std::string> placeholder_;
    bool multiline_;
    bool secure_;
    bool textMarkers_;
    bool writesIgnored_ = false;
    bool caretHiddenWhileUnfocused_ = false;
    std::optional<std::int64_t> valueLimit_;
    std::int64_t countDrift_ = 0;
    std::int64_t countReads_ = 0;
    int staleRangeReads_ = 0;
    int staleReadsLeft_ = 0;
    AXRange staleRange_{};
    std::int64_t rangeReadSkew_ = 0;
    bool selectionMovesAfterRead_ = false;
    std::optional<AXRange> pendingSelection_;
    std::optional<int> postedKeysLeft_;
    bool postedBackspacesLost_ = false;
    int returnCount_ = 0;
};

} // namespace marlet::platform
