#pragma once

#include "platform/desktop/AXValue.hpp"

#include <cstdint>
#include <optional>

namespace marlet {

// Least body: only the editor record that the editor search fills; the autofocus decision comes
// with the dictation focus request.
namespace DictationAutofocusPolicy {

// One editor node an editor search reported.
struct Field {
    bool editor = true;
    bool visible = true;
    bool enabled = true;
    bool secure = false;
    bool excluded = false; // a terminal-style input that dictation must not focus
    bool focusSettable = true;
    std::optional<platform::AXRange> caret = platform::AXRange{0, 0};
    std::optional<std::int64_t> utf16Length = 0;

    bool operator==(const Field&) const = default;
    bool isCandidate() const { return editor && visible && enabled && !secure && !excluded; }
};

} // namespace DictationAutofocusPolicy
} // namespace marlet
