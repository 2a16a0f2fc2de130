/*
 * Builds a scene's text as a list of coloured runs. Each style works out its colours and hands a
 * run to one helper, which adds it to the end of `text`, so the order of the calls is the reading
 * order. Typed text goes through the plain style word by word, and bracketed text is split into
 * plain parts and parts for a callback.
 */
#include "settings/scenes/V4SceneRuns.hpp"

#include <algorithm>
#include <string>

namespace marlet {
namespace {

// Drops empty runs, so callers can pass on whatever a split leaves: `[a][b]` has nothing between
// or around its marks and gives just two runs.
void appendRun(std::vector<ui::TextRun>& text, ui::TextRun run) {
    if (!run.text.empty()) {
        text.push_back(std::move(run));
    }
}

} // namespace

void V4SceneRuns::appendPlain(std::string_view s, double opacity, std::optional<ui::Color> color) {
    appendRun(text, {.text = std::string(s), .color = color.value_or(ink).opacity(opacity)});
}

void V4SceneRuns::appendWrong(std::string_view s, double opacity) {
    appendRun(text, {.text = std::string(s),
                     .color = ink.opacity(opacity),
                     .underline = ui::TextUnderline{ui::UnderlineStyle::dotted, wrong.opacity(opacity)}});
}

void V4SceneRuns::appendFixed(std::string_view s, double opacity, double since) {
    // Halfway, at 0.55 s, this gives 0.75 - 0.51 * 0.5 = 0.495; the min holds it at 0.24 from 1.1
    // s on.
    const double emphasis = since <= 0 ? 0.75 : 0.75 - 0.51 * std::min(since / 1.1, 1.0);
    appendRun(text, {.text = std::string(s),
                     .color = ink.opacity(opacity),
                     .background = tint.opacity(opacity * emphasis)});
}

void V4SceneRuns::appendSelected(std::string_view s, double opacity, double selection) {
    appendRun(text, {.text = std::string(s),
                     .color = ink.opacity(opacity),
                     .background = tint.opacity(selection * 0.4 * opacity)});
}

void V4SceneRuns::appendTyped(std::string_view s, double elapsed, double delay) {
    std::size_t word = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t space = s.find(' ', at);
        const bool last = space == std::string_view::npos;
        std::string piece(s.substr(at, last ? std::string_view::npos : space - at));
        if (!last) {
            piece += ' ';
        }
        // With the default delay the fourth word (`word` = 3) starts at 0.165 s and is full at
        // 0.285 s. Words still to come are appended at opacity 0.
        const double opacity =
            elapsed < 0 ? 0 : std::clamp((elapsed - static_cast<double>(word) * delay) / 0.12, 0.0, 1.0);
        appendPlain(piece, opacity);
        if (last) {
            return;
        }
        at = space + 1;
        ++word;
    }
}

void V4SceneRuns::appendMarked(std::string_view s, double opacity, double wrongOpacity) {
    appendMarked(s, opacity, [wrongOpacity](V4SceneRuns& runs, std::string_view marked) {
        runs.appendWrong(marked, wrongOpacity);
    });
}

void V4SceneRuns::appendMarked(std::string_view s, double opacity,
                               const std::function<void(V4SceneRuns&, std::string_view)>& each) {
    std::size_t at = 0;
    while (true) {
        const std::size_t open = s.find('[', at);
        // Without an opening bracket `close` takes over npos, so the one test below ends the loop
        // for a missing `[` and a missing `]` alike.
        const std::size_t close = open == std::string_view::npos ? open : s.find(']', open + 1);
        if (close == std::string_view::npos) {
            appendPlain(s.substr(at), opacity);
            return;
        }
        appendPlain(s.substr(at, open - at), opacity);
        each(*this, s.substr(open + 1, close - open - 1));
        at = close + 1;
    }
}

} // namespace marlet
