/*
 * Builds one row of a text comparison and turns a sample with bracketed parts into styled runs.
 * markedText gives the text a function that calls marked, which cuts the sample at its brackets
 * and uses kernLastCharacter to open a gap before each highlight. body then lays the label and the
 * text side by side, with colours chosen by the row's first flag.
 */
#include "settingswindow/illustrations/V4BeforeAfter.hpp"

#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Stack.hpp"

#include <vector>

namespace marlet {
namespace {

constexpr std::string_view zeroWidthSpace = "\u200B";

// The last character of the runs gets the kerning, split off its run when the run is longer.
void kernLastCharacter(std::vector<ui::TextRun>& runs) {
    // The list must not be empty. For "ab" the result is two runs, "a" as it was and "b" with the
    // kerning; a single character is kerned in place.
    ui::TextRun& last = runs.back();
    if (last.kerning) {
        return; // already held apart, as a highlight is throughout
    }
    // Split by grapheme, so that a letter with a combining mark or a joined emoji is never cut in
    // two.
    const std::vector<std::string> characters = platform::Text::graphemes(last.text);
    if (characters.size() <= 1) {
        last.kerning = V4BeforeAfter::kerning;
        return;
    }
    ui::TextRun tail = last;
    tail.text = characters.back();
    tail.kerning = V4BeforeAfter::kerning;
    // Cuts by bytes, as size() counts them on both sides. This has to come before the push_back,
    // which may reallocate the vector and leave last dangling.
    last.text.resize(last.text.size() - tail.text.size());
    runs.push_back(std::move(tail));
}

// The sample's runs: its bracketed parts highlighted, brackets left out.
std::vector<ui::TextRun> marked(std::string_view sample, const V4Palette& p) {
    // "ab[c]d" becomes "a", a kerned "b", a highlighted "c" and a plain "d".
    constexpr double kerning = V4BeforeAfter::kerning;
    std::vector<ui::TextRun> runs;
    std::string_view rest = sample;
    while (true) {
        const std::size_t open = rest.find('[');
        const std::size_t close = open == std::string_view::npos ? open : rest.find(']', open + 1);
        // No complete pair is left, so the remainder goes in as it stands. In "a[b" the unclosed
        // bracket is therefore kept as text.
        if (close == std::string_view::npos) {
            if (!rest.empty()) {
                runs.push_back({std::string(rest)});
            }
            break;
        }
        const std::string_view plain = rest.substr(0, open);
        if (!plain.empty()) {
            runs.push_back({std::string(plain)});
            kernLastCharacter(runs);
        } else if (!runs.empty()) {
            // Highlights that touch, as in "[a][b]": the run before already has its kerning, and
            // it is not added twice.
            kernLastCharacter(runs);
        } else {
            runs.push_back({.text = std::string(zeroWidthSpace), .background = p.sel(), .kerning = kerning});
        }
        // Empty brackets add no highlighted run.
        if (close > open + 1) {
            // Spaced out letter by letter, which also holds it apart from what follows.
            runs.push_back({.text = std::string(rest.substr(open + 1, close - open - 1)),
                            .font = ui::Font::system(V4BeforeAfter::textSize, ui::FontWeight::bold),
                            .color = p.acc(),
                            .background = p.sel(),
                            .kerning = kerning});
        }
        rest = rest.substr(close + 1);
    }
    return runs;
}

} // namespace

V4BeforeAfter V4BeforeAfter::markedText(InterfaceText label, const InterfaceText& sample,
                                        const V4Palette& p) {
    return {std::move(label),
            ui::Text::inRuns(sample, [&p](const std::string& words) { return marked(words, p); }), false, p};
}

ui::View V4BeforeAfter::body() const {
    // Baseline alignment keeps the small label level with the first line of a text that wraps. The
    // label's fixed column of 44 makes the texts of stacked rows start at the same place, and the
    // closing spacer takes up the spare width.
    return ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 12},
                      {V4Font::styled(ui::Text(label.uppercased()),
                                      {.size = 12, .weight = ui::FontWeight::semibold, .tracking = 0.04})
                           .foreground(first ? p.ter() : p.acc())
                           // A label longer than its column runs into the gap rather than breaking.
                           .fixedSize()
                           .frame(44, std::nullopt, ui::Alignment::leading()),
                       V4Font::styled(text, {.size = textSize, .lineHeight = 1.45})
                           .foreground(first ? p.sec() : p.ink())
                           .fixedSize(false, true),
                       ui::Spacer(0)})
        .padding({.top = 9, .leading = 12, .bottom = 9, .trailing = 12});
}

} // namespace marlet
