#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/TextStyle.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace marlet::platform::ui {

// Text set in lines through Pango: measured for layout, drawn through Cairo, and asked where a caret
// or a click falls for editing. Offsets are UTF-8 byte offsets into `text()`.
class TextLayout {
public:
    // Lines wrap at `width` (none: they do not); at most `height` points are shown: a line cut by it,
    // or by the line limit, ends in an ellipsis where the style's truncation says. The first line shows
    // whatever the height.
    TextLayout(const std::vector<StyledRun>& runs, const TextStyle& style, std::optional<double> width,
               std::optional<double> height = std::nullopt);
    // The same, from a process-wide cache of recent layouts (shaping is the costly part of layout). An
    // offer at least as large as the text's ideal size gets the ideal layout: the lines are the same;
    // so does one as wide as a text of a single line, whose first line shows whatever the height. An
    // infinite width is no width, and a height beside no finite width cuts nothing, so is no height.
    // Runs that differ from a cached layout's only in their colours reuse its shaped lines.
    static std::shared_ptr<const TextLayout> shared(const std::vector<StyledRun>& runs,
                                                    const TextStyle& style, std::optional<double> width,
                                                    std::optional<double> height);
    // Lets go of the cache's recent layouts and shaped lines (no window shows text any more); those
    // still held stay with their holders.
    static void releaseShared();
    ~TextLayout();
    TextLayout(TextLayout&& other) noexcept;
    TextLayout& operator=(TextLayout&& other) noexcept;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::string& text() const;
    // The widest line by the lines' height, line spacing included.
    Size size() const;
    // Distances from the top to the first and last line's baselines.
    double firstBaseline() const;
    double lastBaseline() const;
    int lineCount() const;
    bool isTruncated() const;
    // What is shown, in reading order, with "…" where text was cut.
    std::string visibleText() const;
    // The font size factor applied to fit the width (1 unless the style allows shrinking).
    double scale() const;
    // Draws an image set in the text into `box` of `cr`'s user space.
    using InlineImageDrawer = void (*)(cairo_t* cr, const InlineImage& image, const Rect& box);
    // Draws from the context's current point, where its caller put startOf(`origin`), its inline images
    // through `drawImage`; runs without a colour take the context's source. The drawing machinery
    // (Canvas::drawText) puts the point where it puts a path's.
    void show(cairo_t* cr, Point origin, InlineImageDrawer drawImage) const;
    // Where drawing at `origin` starts the first line's box.
    Point startOf(Point origin) const;
    // What drawing at `origin` can touch: the glyphs' ink, the lines' boxes and their underlines.
    Rect drawnRect(Point origin) const;
    // A number no other layout of the process has had: two drawings of the same identity show the
    // same lines.
    std::uint64_t identity() const { return identity_; }

    // Editing geometry, relative to the top-left corner.
    Rect caretRect(std::size_t offset) const;
    std::size_t offsetAt(Point point) const;
    std::vector<Rect> selectionRects(std::size_t from, std::size_t to) const;
    // The offset reached by moving `lines` lines up (negative) or down from `offset`, keeping to `x`.
    std::size_t offsetAbove(std::size_t offset, int lines, double x) const;
    std::size_t lineStart(std::size_t offset) const;
    std::size_t lineEnd(std::size_t offset) const;

private:
    // The shaped lines, which layouts that differ only in their runs' colours share: a colour moves no
    // glyph, and shaping is what costs.
    class Shaped;
    // The process-wide cache behind shared().
    struct Recent;
    static Recent& recent();
    // A run's colours, in byte offsets, put into the shared lines before each drawing.
    struct RunPaint {
        std::size_t start = 0;
        std::size_t end = 0;
        std::optional<Rgba> color;
        std::optional<Rgba> background;
        std::optional<Rgba> underlineColor;
    };
    // A run underlined with dots, in byte offsets, in its underline's colour (none: the source's).
    struct DottedRun {
        std::size_t start = 0;
        std::size_t end = 0;
        std::optional<Rgba> color;
    };

    TextLayout(std::shared_ptr<Shaped> shaped, const std::vector<StyledRun>& runs);
    void paint() const;
    void drawDots(cairo_t* cr, Point start) const;

    std::shared_ptr<Shaped> shaped_;
    std::vector<RunPaint> paints_;
    std::vector<DottedRun> dotted_;
    std::uint64_t identity_;
};

} // namespace marlet::platform::ui
