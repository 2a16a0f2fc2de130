#pragma once

#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// A virtual text field that stands in for the focused field of the frontmost application, so that
// the write machinery can be driven and observed without another application. A harness installs
// a stage in the process-wide slot and switches it on; the application never does, so in ordinary
// use every consulting path behaves as if the stage did not exist. The field is a row of character
// cells (graphemes) with a caret between them; accessibility positions are UTF-16 offsets.
class ComposeStage {
public:
    // One machine write: who wrote, how many cells it removed and what it inserted.
    struct Write {
        std::string origin;
        std::int64_t erased = 0;
        std::string inserted;
        bool operator==(const Write&) const = default;
    };

    // What the focused-element resolution answers while the stage is on.
    std::optional<platform::AXElement> fieldElement;
    // Accessibility reads and writes are answered by the virtual field.
    bool virtualField = false;
    // The virtual field counts as a web terminal input.
    bool virtualTerminalInput = false;
    // The virtual field accepts accessibility-style range replacements.
    bool forceAXDelivery = false;

    // The slot and the switch. The switch is one-way: once on, it stays on for the process.
    static bool isActive();
    static void setActive(bool active);
    static std::shared_ptr<ComposeStage> current();
    static void setCurrent(std::shared_ptr<ComposeStage> stage);

    std::string virtualText() const;
    std::int64_t virtualCaretOffset() const;
    // The caret goes after the cell in which the offset falls: the start for 0 or less or an empty
    // field, the end for an offset beyond the text.
    void setVirtualCaret(std::int64_t offset);
    // A machine insert at the caret, recorded with its origin.
    void insertText(std::string_view text, std::string_view origin);
    // An accessibility range replacement: only while `forceAXDelivery` is on and the UTF-16 range
    // maps onto the cells; the caret goes after the inserted text.
    bool replaceVirtualRange(std::int64_t location, std::int64_t length, std::string_view text,
                             std::string_view origin);
    std::vector<Write> writes() const;

private:
    std::size_t cellIndex(std::int64_t utf16Offset) const;
    void insertCells(std::size_t at, std::string_view text);

    mutable std::recursive_mutex lock_;
    std::vector<std::string> cells_;
    std::size_t caret_ = 0;
    std::vector<Write> writes_;
};

} // namespace marlet
