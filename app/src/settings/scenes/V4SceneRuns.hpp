#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Text.hpp"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The styled text of a scene's window, built afresh for every frame in the interface language of that
// frame, so it is shown as it stands: plain text, words marked as wrong, fixes that flash and settle,
// selected text and text typed in word by word. Every opacity goes on a run's colours, never on the view, so
// a text keeps its lines while it fades or types in.
struct V4SceneRuns {
    std::vector<ui::TextRun> text;
    ui::Color ink;   // ordinary text
    ui::Color tint;  // selections and fixes
    ui::Color wrong; // the dots under a wrong word

    void appendPlain(std::string_view s, double opacity, std::optional<ui::Color> color = std::nullopt);
    void appendWrong(std::string_view s, double opacity);
    // `since` is the seconds since the fix was made: its highlight fades from 0.75 to 0.24 of the tint
    // over 1.1 s.
    void appendFixed(std::string_view s, double opacity, double since);
    void appendSelected(std::string_view s, double opacity, double selection);
    // Word by word, split at every single space, each fading in over 0.12 s `delay` after the one
    // before; `elapsed` is the seconds since the typing began (negative before).
    void appendTyped(std::string_view s, double elapsed, double delay = 0.055);
    // Square brackets mark the wrong words, drawn without their brackets; an unclosed bracket is text.
    void appendMarked(std::string_view s, double opacity, double wrongOpacity);
    // The same parse, each marked part handed to `each` to append in the caller's style.
    void appendMarked(std::string_view s, double opacity,
                      const std::function<void(V4SceneRuns&, std::string_view)>& each);
};

} // namespace marlet
