/*
 * Splits text into blocks, one per line except for continued bullets, and draws each block as a
 * row. parse sorts lines by their opening characters, and the view's body picks fonts and spacing
 * by kind, asking task whether a bullet carries a checkbox. Bullets, quotes and plain text go
 * through inlineRuns, which turns inline markup into styled runs and then recolours byte ranges
 * found in the joined text. Time marks come first and highlighted words second, so a highlight
 * wins where they overlap.
 */
#include "meetings/views/MeetingMarkdown.hpp"

#include "common/V4Text.hpp"
#include "design/F.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InlineMarkdown.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <regex>

namespace marlet::MeetingMarkdown {
namespace {

namespace ui = platform::ui;

constexpr std::size_t shortestHighlight = 3;

// Gives the bytes [from, to) of the runs the change, splitting the runs at both ends.
template <class Change>
void restyle(std::vector<ui::TextRun>& runs, std::size_t from, std::size_t to, const Change& change) {
    // Each run is cut into before, inside and after. For "hello" at bytes 0 to 5 and the range [2,
    // 7), a is 2 and b is 5, giving "he" unchanged and "llo" changed. A run outside the range
    // clamps to a == b and passes through whole. The joined text never changes, so offsets taken
    // from it stay valid over repeated calls.
    std::vector<ui::TextRun> out;
    std::size_t at = 0;
    for (auto& run : runs) {
        const std::size_t end = at + run.text.size();
        const std::size_t a = std::clamp(from, at, end) - at;
        const std::size_t b = std::clamp(to, at, end) - at;
        for (auto [start, stop, changed] : {std::tuple{std::size_t{0}, a, false}, std::tuple{a, b, true},
                                            std::tuple{b, run.text.size(), false}}) {
            // Empty pieces are dropped, so a cut at a run's edge leaves no blank run behind.
            if (start < stop) {
                ui::TextRun piece = run;
                piece.text = run.text.substr(start, stop - start);
                if (changed) {
                    change(piece);
                }
                out.push_back(std::move(piece));
            }
        }
        at = end;
    }
    runs = std::move(out);
}

std::string joined(const std::vector<ui::TextRun>& runs) {
    std::string text;
    for (const auto& run : runs) {
        text += run.text;
    }
    return text;
}

// Where `word` occurs in `text` without regard to letter case, as byte ranges, each search going on
// after the end of the last occurrence.
std::vector<std::pair<std::size_t, std::size_t>> occurrences(const std::string& text, const std::string& word) {
    auto folded = [](std::string_view piece) { return platform::Text::caseFolded(platform::Text::toUtf16(piece)); };
    const auto needle = folded(word);
    const auto points = platform::Text::codePoints(text);
    // Holds each code point's starting byte plus the total length at the end. "Éa" gives 0, 2, 3,
    // so a match on "a" becomes the bytes [2, 3).
    std::vector<std::size_t> offsets{0};
    std::u16string hay;
    std::vector<std::size_t> hayPoint; // the code point each folded unit came from
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string one = platform::Text::fromCodePoint(points[i]);
        offsets.push_back(offsets.back() + one.size());
        // Folding goes one code point at a time so that each unit can be traced to its source; a
        // single point may yield several units.
        for (char16_t unit : folded(one)) {
            hay.push_back(unit);
            hayPoint.push_back(i);
        }
    }
    std::vector<std::pair<std::size_t, std::size_t>> found;
    // An empty needle matches everywhere and would not move the search forward, so the loop below
    // would never end.
    if (needle.empty()) {
        return found;
    }
    for (std::size_t at = hay.find(needle); at != std::u16string::npos; at = hay.find(needle, at + needle.size())) {
        // The end is taken from the code point that produced the last matched unit, so a range
        // never cuts a character in half.
        found.emplace_back(offsets[hayPoint[at]], offsets[hayPoint[at + needle.size() - 1] + 1]);
    }
    return found;
}

} // namespace

std::string trimmedLine(std::string_view line) {
    // A separator that is also a line break is not blank and stays.
    auto isBlank = [](char32_t c) {
        return c == U'\t' || (platform::Text::generalCategory(c) == platform::GeneralCategory::separator &&
                               !platform::Text::isLineBreak(c));
    };
    const auto points = platform::Text::codePoints(line);
    auto first = std::ranges::find_if_not(points, isBlank);
    auto last = std::find_if_not(points.rbegin(), points.rend(), isBlank).base();
    // In a line of blanks only, first reaches the end and last the beginning, so the test fails
    // and the result is empty.
    return first < last ? platform::Text::toUtf8(std::u32string(first, last)) : std::string();
}

// Blank lines produce no block and do not close a bullet: an indented line after one still joins
// it.
std::vector<Block> parse(std::string_view text) {
    std::vector<Block> blocks;
    std::size_t start = 0;
    // The bound includes the size, so empty text and a closing line break yield one last empty
    // line, which is skipped. The step to end + 1 then leaves the loop.
    while (start <= text.size()) {
        const auto end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::string trimmed = trimmedLine(line);
        if (trimmed.empty()) {
            continue;
        }
        // The marks are tested on the trimmed line, so an indented "- x" is a bullet of its own,
        // not a continuation. No space is needed after the hash: "#plan" is the heading "plan",
        // while "###" alone gives nothing.
        if (trimmed.starts_with('#')) {
            const auto words = trimmed.find_first_not_of("# ");
            if (words != std::string::npos) {
                blocks.push_back({Block::Kind::heading, trimmed.substr(words)});
            }
        } else if (trimmed.starts_with("> ")) {
            blocks.push_back({Block::Kind::quote, trimmed.substr(2)});
        } else if (trimmed.starts_with("- ")) {
            // Trimming has removed the space from a lone "- ", so it does not match here and goes
            // on to the later cases.
            blocks.push_back({Block::Kind::bullet, trimmed.substr(2)});
        } else if (line.starts_with("  ") && !blocks.empty() && blocks.back().kind == Block::Kind::bullet) {
            // Only this case looks at the untrimmed line, for its two leading spaces: "- one"
            // followed by "  two" becomes the single bullet "one\ntwo".
            blocks.back().text += "\n" + trimmed;
        } else if (platform::Text::codePoints(trimmed).size() > 2 && trimmed.starts_with('_') &&
                   trimmed.ends_with('_')) {
            // More than two code points are required, so "__" stays plain text while "_a_" becomes
            // "a".
            blocks.push_back({Block::Kind::meta, trimmed.substr(1, trimmed.size() - 2)});
        } else {
            blocks.push_back({Block::Kind::text, trimmed});
        }
    }
    return blocks;
}

std::optional<Task> task(std::string_view bullet) {
    for (const auto& [mark, done] :
         {std::pair{"[ ]", false}, std::pair{"[x]", true}, std::pair{"[X]", true}}) {
        const std::string_view box = mark;
        // The box must end the bullet or be followed by a space: "[x] Call" is a done task "Call",
        // "[x]Call" is none, and "[ ]" alone is an open task without words.
        if (bullet.starts_with(box) && (bullet.size() == box.size() || bullet[box.size()] == ' ')) {
            return Task{done, trimmedLine(bullet.substr(box.size()))};
        }
    }
    return std::nullopt;
}

bool isLiveLink(std::string_view destination) {
    const auto colon = destination.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    // Lowercased so that "HTTPS:" matches too. A destination without a colon has already been
    // turned down.
    const std::string scheme = platform::Text::lowercased(destination.substr(0, colon));
    return scheme == "https" || scheme == "http" || scheme == "mailto";
}

std::vector<ui::TextRun> inlineRuns(std::string_view text, const ui::Font& font, const ui::Color& color,
                                    const std::set<std::string>& highlight, const ui::Color& chipColor) {
    std::vector<ui::TextRun> runs;
    if (auto parsed = ui::parseInlineMarkdown(text)) {
        for (auto& piece : *parsed) {
            ui::Font styled = font;
            if (piece.emphasis) {
                styled = styled.italicized();
            }
            if (piece.strong) {
                styled = styled.weighted(ui::FontWeight::bold);
            }
            if (piece.code) {
                // A word the notes set apart keeps the sentence's face and stands out by its weight.
                styled = styled.weighted(ui::FontWeight::semibold);
            }
            std::optional<std::string> link;
            // A refused destination costs the run only its link; the words are still shown.
            if (piece.link && isLiveLink(*piece.link)) {
                link = piece.link;
            }
            runs.push_back({std::move(piece.text), styled, std::nullopt, color, std::nullopt, std::move(link)});
        }
    } else {
        // Text that cannot be parsed is kept as typed in one run, and the colouring below still
        // applies to it.
        runs.push_back({std::string(text), font, std::nullopt, color});
    }
    // Joined so that a match can span runs, such as a word that is half bold.
    const std::string whole = joined(runs);
    // Built once, on first use. It matches "(5:07)" and "(01:02:03)", brackets included, and
    // checks only the digit counts, so "(99:99)" matches as well.
    static const std::regex timeMark(R"(\(\d{1,2}:\d{2}(:\d{2})?\))");
    for (std::sregex_iterator it(whole.begin(), whole.end(), timeMark), end; it != end; ++it) {
        const auto from = static_cast<std::size_t>(it->position());
        restyle(runs, from, from + static_cast<std::size_t>(it->length()),
                [&](ui::TextRun& run) { run.color = chipColor; });
    }
    for (const auto& word : highlight) {
        // Counted in code points, not bytes, so a two-letter Cyrillic word of four bytes is still
        // skipped.
        if (platform::Text::codePoints(word).size() < shortestHighlight) {
            continue;
        }
        for (const auto& [from, to] : occurrences(whole, word)) {
            restyle(runs, from, to, [](ui::TextRun& run) {
                run.background = ui::Color::systemOrange().opacity(0.28);
                run.color = ui::Color::systemOrange();
            });
        }
    }
    return runs;
}

} // namespace marlet::MeetingMarkdown

namespace marlet {

platform::ui::View MeetingMarkdownView::body(platform::ui::Context&) const {
    namespace ui = platform::ui;
    using Kind = MeetingMarkdown::Block::Kind;
    std::vector<ui::View> rows;
    const auto blocks = MeetingMarkdown::parse(text);
    auto styled = [&](const std::string& piece, const ui::Font& font, const ui::Color& color) {
        return ui::Text::verbatim(MeetingMarkdown::inlineRuns(piece, font, color, highlight, w.accent()))
            .fixedSize(false, true);
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& block = blocks[i];
        switch (block.kind) {
        case Kind::heading:
            // Headings and meta lines do not pass through inlineRuns, so inline marks appear as
            // typed and highlights do not reach them. The first row has no gap above it.
            rows.push_back(ui::Text::verbatim(uppercasedForInterface(block.text))
                               .font(F::system11())
                               .foreground(w.ink3())
                               .tracking(0.7)
                               .padding({i == 0 ? 0.0 : 20.0, 0, 6, 0}));
            break;
        case Kind::bullet: {
            // A task the notes hold is drawn as its box, ticked when done, never as its markdown.
            const std::optional<MeetingMarkdown::Task> task = MeetingMarkdown::task(block.text);
            ui::View mark = task ? ui::View(ui::Image::system(task->done ? "checkmark.square" : "square"))
                                 : ui::View(ui::Text::verbatim("•"));
            // Aligned on the first baseline so the mark stays beside the first line when the
            // bullet's text wraps or was continued.
            rows.push_back(ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 8},
                                      {mark.font(F::system13()).foreground(w.accent()),
                                       styled(task ? task->text : block.text, F::system13(), w.ink())})
                               .padding({0, 0, 9, 0}));
            break;
        }
        case Kind::quote:
            // The bar is laid over after the leading padding and before the bottom one, so it
            // stands in the 10-point gap and stops where the text does.
            rows.push_back(styled(block.text, F::system12(), w.ink3())
                               .padding({0, 10, 0, 0})
                               .overlay(ui::Shape::rectangle().fill(w.wash()).frame(2, std::nullopt),
                                        ui::Alignment::leading())
                               .padding({0, 0, 8, 0}));
            break;
        case Kind::meta:
            rows.push_back(ui::Text::verbatim(block.text)
                               .font(F::system12().italicized())
                               .foreground(w.ink3())
                               .fixedSize(false, true)
                               .padding({0, 0, 8, 0}));
            break;
        case Kind::text:
            rows.push_back(styled(block.text, F::system13(), w.ink()).padding({0, 0, 9, 0}));
            break;
        }
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows))
        .frame({.maxWidth = std::numeric_limits<double>::infinity(), .alignment = ui::Alignment::leading()})
        .textSelection()
        .accessibilityIdentifier("meeting-markdown");
}

} // namespace marlet
