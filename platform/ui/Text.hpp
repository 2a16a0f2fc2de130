#pragma once

#include "platform/ui/TextStyle.hpp"
#include "platform/ui/View.hpp"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform::ui {

// A run's underline: its style, and a colour of its own (none: the run's colour).
struct TextUnderline {
    UnderlineStyle style = UnderlineStyle::single;
    std::optional<Color> color{};
    bool operator==(const TextUnderline&) const = default;
};

// A run of a text with its own font, weight, colour, background, underline or kerning; the rest follows the
// environment. A run with a link is underlined (singly, unless it says otherwise) and names where it
// leads.
struct TextRun {
    std::string text;
    std::optional<Font> font{};
    std::optional<FontWeight> weight{};
    std::optional<Color> color{};
    std::optional<Color> background{};
    std::optional<std::string> link{};
    std::optional<TextUnderline> underline{};
    bool strikethrough = false;
    std::shared_ptr<const InlineImage> image{};
    std::optional<double> kerning{}; // extra points after each character
    bool operator==(const TextRun&) const = default;

    // A run of one image in place of text.
    static TextRun inlineImage(std::shared_ptr<const InlineImage> image);
};

// Words made in the language of the interface when a view is built: whatever reads itself into that
// language with `resolved()`, as the application's interface texts do.
template <class Words>
concept InterfaceWords = requires(const Words& words) {
    { words.resolved() } -> std::convertible_to<std::string>;
}
&&!std::convertible_to<Words, std::string>;

// A text set in the environment's style (font, foreground, line limit, truncation, alignment, line
// spacing, tracking, layout direction). Offered a width it wraps there; offered no width it keeps to
// one line per paragraph; offered a height it shows the lines that fit. It is as wide as its widest
// line and as high as its lines.
//
// What it shows says which of two kinds it is: words made in the interface language as the view is
// built, or words shown as they stand in every language (a name, a number, a sign, what a person or a
// program wrote), which `verbatim` makes. A plain string has no way in of its own, so no window shows
// a text held over from the language before without saying so where it is made.
class Text : public View {
public:
    template <InterfaceWords Words>
    explicit Text(const Words& words) : Text(std::vector<TextRun>{TextRun{.text = words.resolved()}}) {}
    static Text verbatim(std::string text);
    static Text verbatim(std::vector<TextRun> runs);
    // Interface words set in runs of their own styles: `split` cuts the words, made in the interface
    // language, into the runs shown (a highlight, a bold name).
    template <InterfaceWords Words, class Split> static Text inRuns(const Words& words, Split&& split) {
        return Text(std::vector<TextRun>(split(words.resolved())));
    }

    // The runs of both texts in one.
    Text operator+(const Text& other) const;
    // Run-level styling of every run of this text (an environment font still sets the rest).
    Text weight(FontWeight weight) const;
    Text color(Color color) const;
    Text withFont(Font font) const;
    Text strikethrough() const;
    const std::vector<TextRun>& runs() const { return runs_; }

private:
    explicit Text(std::vector<TextRun> runs);

    std::vector<TextRun> runs_;
};

} // namespace marlet::platform::ui
