#include "platform/ui/render/SplitShadows.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/render/Blur.hpp"
#include "platform/ui/render/ShadowPatches.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace marlet::platform::ui {
namespace {

// Whole pixels from (x0, y0) up to (x1, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

Box boxOf(const DeviceBox& b) {
    return {static_cast<int>(b.x0), static_cast<int>(b.y0), static_cast<int>(b.x1), static_cast<int>(b.y1)};
}

// Which tiles of a box (`side` pixels square, from its corner) are marked.
class TileMarks {
public:
    static constexpr int side = 32;

    TileMarks(const Box& box)
        : columns_((box.width() + TileMarks::side - 1) / TileMarks::side),
          rows_((box.height() + TileMarks::side - 1) / TileMarks::side),
          marks_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool marked(int column, int row) const { return marks_[index(column, row)]; }
    void mark(int column, int row) { marks_[index(column, row)] = true; }
    // The marks grown by `by` tiles every way.
    TileMarks grown(int by) const {
        TileMarks out = *this;
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < columns_; ++c) {
                if (!marked(c, r)) {
                    continue;
                }
                for (int rr = std::max(0, r - by); rr < std::min(rows_, r + by + 1); ++rr) {
                    for (int cc = std::max(0, c - by); cc < std::min(columns_, c + by + 1); ++cc) {
                        out.mark(cc, rr);
                    }
                }
            }
        }
        return out;
    }

private:
    std::size_t index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    int columns_, rows_;
    std::vector<bool> marks_;
};

// Tiles from column `column0` up to `column1` and row `row0` up to `row1`.
struct TileRect {
    int column0, column1, row0, row1;
};

// The marked tiles as rectangles: runs along each row of tiles, joined across gaps no wider than
// `gap` tiles, and runs alike in rows one under another as one.
std::vector<TileRect> rectsOf(const TileMarks& marks, int gap) {
    std::vector<TileRect> done, open;
    for (int row = 0; row < marks.rows(); ++row) {
        std::vector<TileRect> runs;
        for (int column = 0; column < marks.columns();) {
            if (!marks.marked(column, row)) {
                ++column;
                continue;
            }
            int last = column;
            for (int next = column + 1; next < marks.columns() && next - last - 1 <= gap; ++next) {
                if (marks.marked(next, row)) {
                    last = next;
                }
            }
            runs.push_back({column, last + 1, row, row + 1});
            column = last + 1;
        }
        std::vector<TileRect> still;
        for (const TileRect& run : runs) {
            auto above = std::ranges::find_if(open, [&](const TileRect& r) {
                return r.column0 == run.column0 && r.column1 == run.column1 && r.row1 == row;
            });
            if (above != open.end()) {
                above->row1 = row + 1;
                still.push_back(*above);
                open.erase(above);
            } else {
                still.push_back(run);
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(still);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

// How far a blur's result at a pixel reaches back into what it blurs, to its reduced grid.
int marginOf(double sigma) {
    return reducedBlurReach(sigma) + reducedBlurFactor(sigma);
}

int downTo(int value, int step) {
    return value >= 0 ? value / step * step : -((-value + step - 1) / step) * step;
}

int upTo(int value, int step) {
    return -downTo(-value, step);
}

const std::uint32_t* stageRow(cairo_surface_t* stage, int y) {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(stage) +
                                                  static_cast<std::ptrdiff_t>(y) *
                                                      cairo_image_surface_get_stride(stage));
}

// The tiles of the level's mask box where what the stage casts the level from differs from what the
// fill alone casts (`stack`'s).
TileMarks differing(cairo_surface_t* stage, const FillStack& stack, std::size_t level, const Box& mask) {
    TileMarks marks(mask);
    const int width = cairo_image_surface_get_width(stage), height = cairo_image_surface_get_height(stage);
    const int from = std::max(mask.x0, 0), to = std::min(mask.x1, width);
    if (from >= to) {
        return marks;
    }
    std::vector<std::uint8_t> cast(static_cast<std::size_t>(to - from));
    for (int y = std::max(mask.y0, 0); y < std::min(mask.y1, height); ++y) {
        const std::uint32_t* pixels = stageRow(stage, y);
        stack.readCast(level, y, from, to, cast.data());
        const int row = (y - mask.y0) / TileMarks::side;
        for (int x = from; x < to; ++x) {
            if (static_cast<int>(pixels[x] >> 24) != cast[static_cast<std::size_t>(x - from)]) {
                const int column = (x - mask.x0) / TileMarks::side;
                marks.mark(column, row);
                x = mask.x0 + (column + 1) * TileMarks::side - 1; // the rest of the tile's row tells no more
            }
        }
    }
    return marks;
}

// Blurs the stage's alpha within `window` of the level's mask box (clamped to it, to the blur's
// reduced grid) as KeptLayer blurs the whole box, and puts what falls in `kept` of it into `mask` (an
// A8 image of the mask box): every pixel of `kept` takes only pixels within the blur's reach, all
// inside the window, so it is the whole box's blur, bit for bit.
void blurWindow(cairo_surface_t* stage, const Box& box, double sigma, Box window, const Box& kept,
                cairo_surface_t* mask) {
    const int factor = reducedBlurFactor(sigma);
    window = {box.x0 + std::max(0, downTo(window.x0 - box.x0, factor)),
              box.y0 + std::max(0, downTo(window.y0 - box.y0, factor)),
              box.x0 + std::min(box.width(), upTo(window.x1 - box.x0, factor)),
              box.y0 + std::min(box.height(), upTo(window.y1 - box.y0, factor))};
    const SplitShadows::Stage scratch(window.width(), window.height(), CAIRO_FORMAT_A8);
    cairo_surface_t* image = scratch.image();
    cairo_t* cr = cairo_create(image);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, stage, -window.x0, -window.y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    reducedGaussianBlur(image, sigma);
    cairo_surface_flush(image);
    cairo_surface_flush(mask);
    const unsigned char* from = cairo_image_surface_get_data(image);
    unsigned char* to = cairo_image_surface_get_data(mask);
    const int fromStride = cairo_image_surface_get_stride(image),
              toStride = cairo_image_surface_get_stride(mask);
    const int x0 = std::max(kept.x0, window.x0), x1 = std::min(kept.x1, window.x1);
    for (int y = std::max(kept.y0, window.y0); y < std::min(kept.y1, window.y1); ++y) {
        std::memcpy(to + static_cast<std::ptrdiff_t>(y - box.y0) * toStride + (x0 - box.x0),
                    from + static_cast<std::ptrdiff_t>(y - window.y0) * fromStride + (x0 - window.x0),
                    static_cast<std::size_t>(x1 - x0));
    }
    cairo_surface_mark_dirty(mask);
}

// Past this share of the mask box, the windows around what differs cost no less to blur than the box.
constexpr double mostSplitShare = 0.6;

// The rectangles of tiles of the level's mask box where what the level is cast by differs from what
// the fill alone casts (`stack`'s), grown by as far as the blur carries a difference; none when
// they and the blur's margins would cover most of the box.
std::optional<std::vector<TileRect>> windowsOf(cairo_surface_t* stage, const FillStack& stack,
                                               std::size_t level, const SplitLevel& l) {
    const Box box = boxOf(l.mask);
    const int margin = marginOf(l.sigma);
    const int reach = (margin + TileMarks::side - 1) / TileMarks::side;
    std::vector<TileRect> rects = rectsOf(differing(stage, stack, level, box).grown(reach), reach);
    double covered = 0;
    for (const TileRect& r : rects) {
        covered += double((r.column1 - r.column0) * TileMarks::side + 2 * margin) *
                   double((r.row1 - r.row0) * TileMarks::side + 2 * margin);
    }
    if (covered >= mostSplitShare * box.width() * box.height()) {
        return std::nullopt;
    }
    return rects;
}

// Puts the level's mask into `mask` (an A8 image of its mask box): the fill's own (`stack`'s) but
// blurred from the stage in `windows`; or, with no windows, blurred from the stage whole.
void maskOf(cairo_surface_t* stage, const FillStack* stack, std::size_t level, const SplitLevel& l,
            const std::optional<std::vector<TileRect>>& windows, cairo_surface_t* mask) {
    const Box box = boxOf(l.mask);
    if (!windows) {
        cairo_t* cr = cairo_create(mask);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, stage, -box.x0, -box.y0);
        cairo_paint(cr);
        cairo_destroy(cr);
        reducedGaussianBlur(mask, l.sigma);
        return;
    }
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = box.y0; y < box.y1; ++y) {
        stack->readMask(level, y, box.x0, box.x1, data + static_cast<std::ptrdiff_t>(y - box.y0) * stride);
    }
    cairo_surface_mark_dirty(mask);
    const int margin = marginOf(l.sigma);
    for (const TileRect& r : *windows) {
        const Box kept{box.x0 + r.column0 * TileMarks::side, box.y0 + r.row0 * TileMarks::side,
                       std::min(box.x1, box.x0 + r.column1 * TileMarks::side),
                       std::min(box.y1, box.y0 + r.row1 * TileMarks::side)};
        blurWindow(stage, box, l.sigma,
                   {kept.x0 - margin, kept.y0 - margin, kept.x1 + margin, kept.y1 + margin}, kept, mask);
    }
}

// Composites into `target` (clear, of the frame) the level's shadow under `source`, as KeptLayer
// composites a level into its image: the colour through `mask` (an A8 image of the mask box), moved
// by the offset, and the source over it.
void compositeLevel(cairo_surface_t* target, cairo_surface_t* source, const SplitLevel& l,
                    cairo_surface_t* mask) {
    cairo_t* cr = cairo_create(target);
    if (l.color.a > 0) {
        cairo_set_source_rgba(cr, l.color.r, l.color.g, l.color.b, l.color.a);
        cairo_mask_surface(cr, mask, l.mask.x0 + l.offsetX, l.mask.y0 + l.offsetY);
    }
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

std::vector<FillShadowLevel> fillLevelsOf(std::span<const SplitLevel> levels) {
    std::vector<FillShadowLevel> fill;
    for (const SplitLevel& l : levels) {
        fill.push_back({l.sigma, l.color.a, {double(l.offsetX), double(l.offsetY)}, l.mask});
    }
    return fill;
}

FillStack stackOf(cairo_surface_t* stage, const TranslucentFill& fill, std::span<const SplitLevel> levels) {
    const DeviceBox frame{0, 0, double(cairo_image_surface_get_width(stage)),
                          double(cairo_image_surface_get_height(stage))};
    return ShadowPatches::current().stackFor(fill, fillLevelsOf(levels), frame);
}

TranslucentFill movedBy(TranslucentFill fill, double dx, double dy) {
    fill.outline.rect.origin = {fill.outline.rect.minX() + dx, fill.outline.rect.minY() + dy};
    for (EdgeStroke& edge : fill.edges) {
        edge.outline.rect.origin = {edge.outline.rect.minX() + dx, edge.outline.rect.minY() + dy};
    }
    return fill;
}

} // namespace

SplitShadows& SplitShadows::current() {
    thread_local SplitShadows shadows;
    return shadows;
}

SplitShadows::~SplitShadows() = default;

SplitShadows::Stage::Stage(int width, int height, int format) {
    SplitShadows& shadows = current();
    if (shadows.stagePixels_.size() <= shadows.stagesInUse_) {
        shadows.stagePixels_.emplace_back();
    }
    StagePixels& pixels = shadows.stagePixels_[shadows.stagesInUse_++];
    const auto f = static_cast<cairo_format_t>(format);
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int stride = cairo_format_stride_for_width(f, width);
    const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    if (pixels.size < size) {
        pixels.data.reset();
        pixels.data = std::make_unique_for_overwrite<unsigned char[]>(size);
        pixels.size = size;
    }
    image_ = cairo_image_surface_create_for_data(pixels.data.get(), f, width, height, stride);
}

cairo_surface_t* SplitShadows::Stage::cleared() const {
    clearImage(image_);
    return image_;
}

SplitShadows::Stage::~Stage() {
    cairo_surface_destroy(image_);
    --current().stagesInUse_;
}

void SplitShadows::clear() {
    if (stagesInUse_ == 0) {
        stagePixels_.clear();
    }
}

bool SplitShadows::pays(const TranslucentFill& fill, const DeviceBox& mask, double sigma) {
    const double margin = marginOf(sigma);
    double covered = 0;
    for (const DeviceBox& box : fill.rest) {
        const DeviceBox reached = box.grown(margin).intersected(mask);
        if (!reached.isEmpty()) {
            covered += (reached.x1 - reached.x0) * (reached.y1 - reached.y0);
        }
    }
    return covered < mostSplitShare * (mask.x1 - mask.x0) * (mask.y1 - mask.y0);
}

std::size_t SplitShadows::bytes() const {
    std::size_t bytes = 0;
    for (const StagePixels& pixels : stagePixels_) {
        bytes += pixels.size;
    }
    return bytes;
}

// The content is drawn straight into the first of two images of the frame kept for the thread, and
// each level composited from one into the other, the outermost into the new image. The fill alone
// tells whether the innermost mask is blurred whole; if not, the stack's patch tells where each
// level's differs from the fill's own.
cairo_surface_t* SplitShadows::draw(const DeviceBox& frameBox, const DeviceBox& innerBox,
                                    const TranslucentFill& fill, std::span<const SplitLevel> levels,
                                    const std::function<void(cairo_surface_t*)>& drawContent,
                                    const std::function<cairo_surface_t*(int, int)>& newImage) {
    const Box frame = boxOf(frameBox), inner = boxOf(innerBox);
    const Stage first(frame.width(), frame.height(), CAIRO_FORMAT_ARGB32);
    const Stage second(frame.width(), frame.height(), CAIRO_FORMAT_ARGB32);
    cairo_surface_t* source = first.image();
    clearImage(source);
    {
        const int stride = cairo_image_surface_get_stride(source);
        cairo_surface_t* content = cairo_image_surface_create_for_data(
            cairo_image_surface_get_data(source) + static_cast<std::ptrdiff_t>(inner.y0 - frame.y0) * stride +
                4 * static_cast<std::ptrdiff_t>(inner.x0 - frame.x0),
            CAIRO_FORMAT_ARGB32, inner.width(), inner.height(), stride);
        clearImage(content);
        drawContent(content);
        cairo_surface_flush(content);
        cairo_surface_destroy(content);
        cairo_surface_mark_dirty(source);
    }
    const TranslucentFill local = movedBy(fill, -frame.x0, -frame.y0);
    const FillStack alone = stackOf(source, local, {});
    std::optional<FillStack> stack;
    cairo_surface_t* image = nullptr;
    if (windowsOf(source, alone, 0, levels.front())) {
        stack = stackOf(source, local, levels);
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Box box = boxOf(levels[i].mask);
        const Stage maskImage(box.width(), box.height(), CAIRO_FORMAT_A8);
        const std::optional<std::vector<TileRect>> windows =
            stack ? windowsOf(source, *stack, i, levels[i]) : std::nullopt;
        maskOf(source, stack ? &*stack : nullptr, i, levels[i], windows, maskImage.image());
        levelsSplit_ += windows ? 1 : 0;
        cairo_surface_t* target = i + 1 == levels.size()
                                      ? (image = newImage(frame.width(), frame.height()))
                                      : (source == first.image() ? second.image() : first.image());
        if (target != image) {
            clearImage(target);
        }
        compositeLevel(target, source, levels[i], maskImage.image());
        source = target;
    }
    ++built_;
    return image;
}

} // namespace marlet::platform::ui
