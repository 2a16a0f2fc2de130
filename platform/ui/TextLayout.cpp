/*
 * Shapes styled text with Pango and answers where its lines, carets and selections lie. A Shaped
 * owns the Pango layout and its measurements; a TextLayout points at one and adds its own colours
 * and dotted underlines, so texts that differ only in colour can share the costly shaping through
 * `shared`. Because of that sharing, `show` writes the layout's colours into the lines before
 * Pango draws them. Offsets are UTF-8 bytes, and x runs from the leftmost line, not from Pango's
 * box, which `shift` accounts for.
 */
#include "platform/ui/TextLayout.hpp"

#include "platform/ui/FontLibrary.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <list>
#include <pango/pangocairo.h>
#include <unordered_map>
#include <utility>

namespace marlet::platform::ui {
namespace {

std::uint64_t newLayoutIdentity() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Pango measures in whole units of 1/1024 point, so 1.5 points become 1536; the result is rounded
// to the nearest unit.
int units(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}

double points(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

PangoEllipsizeMode ellipsis(TruncationMode mode) {
    switch (mode) {
    case TruncationMode::head:
        return PANGO_ELLIPSIZE_START;
    case TruncationMode::middle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case TruncationMode::tail:
        return PANGO_ELLIPSIZE_END;
    }
    return PANGO_ELLIPSIZE_END;
}

guint16 channel(double component) {
    return static_cast<guint16>(std::lround(std::clamp(component, 0.0, 1.0) * 65535));
}

// Pango reads an alpha of 0 as none given, which draws opaque; the least alpha above it is invisible.
guint16 alpha(double component) {
    return std::max<guint16>(channel(component), 1);
}

// The range counts bytes and leaves out `end`. The list takes over the attribute, so the caller
// must not free it.
void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
}

// Turns runs into Pango attributes by laying their byte ranges end to end: "ab" and then "é",
// which takes two bytes, cover 0 to 2 and 2 to 4. This holds only if the layout's text was joined
// in the same order. Fonts, kerning, tracking and images grow or shrink by `scale`. The caller
// owns the returned list.
PangoAttrList* attributes(const std::vector<StyledRun>& runs, const TextStyle& style, double scale) {
    PangoAttrList* list = pango_attr_list_new();
    const FontLibrary& library = FontLibrary::shared();
    std::size_t at = 0;
    for (const StyledRun& run : runs) {
        std::size_t end = at + run.text.size();
        if (run.font) {
            insert(list, pango_attr_font_desc_new(library.newDescription(*run.font, scale)), at, end);
        }
        if (run.color) {
            insert(list,
                   pango_attr_foreground_new(channel(run.color->r), channel(run.color->g),
                                             channel(run.color->b)),
                   at, end);
            insert(list, pango_attr_foreground_alpha_new(alpha(run.color->a)), at, end);
        }
        if (run.background) {
            insert(list,
                   pango_attr_background_new(channel(run.background->r), channel(run.background->g),
                                             channel(run.background->b)),
                   at, end);
            insert(list, pango_attr_background_alpha_new(alpha(run.background->a)), at, end);
        }
        // Pango has no dotted underline: `draw` puts the dots where its line would be.
        if (run.underline == UnderlineStyle::single) {
            insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), at, end);
            if (run.underlineColor) {
                insert(list,
                       pango_attr_underline_color_new(channel(run.underlineColor->r),
                                                      channel(run.underlineColor->g),
                                                      channel(run.underlineColor->b)),
                       at, end);
            }
        }
        if (run.strikethrough) {
            insert(list, pango_attr_strikethrough_new(TRUE), at, end);
        }
        if (run.kerning) {
            insert(list, pango_attr_letter_spacing_new(units(*run.kerning * scale)), at, end);
        }
        if (run.image) {
            const double width = run.image->size.width * scale;
            const double height = run.image->size.height * scale;
            // Pango's y grows downwards from the baseline. An image 20 high and lowered by 4 has
            // its top at -16, so 16 points stand above the baseline and 4 below.
            PangoRectangle box{0, units(-(height - run.image->lowered * scale)), units(width), units(height)};
            // The attribute holds its own reference to the image until the layout lets it go.
            auto* held = new std::shared_ptr<const InlineImage>(run.image);
            insert(list,
                   pango_attr_shape_new_with_data(
                       &box, &box, held,
                       [](gconstpointer data) -> gpointer {
                           return new std::shared_ptr<const InlineImage>(
                               *static_cast<const std::shared_ptr<const InlineImage>*>(data));
                       },
                       [](gpointer data) { delete static_cast<std::shared_ptr<const InlineImage>*>(data); }),
                   at, end);
        }
        at = end;
    }
    if (style.tracking != 0) {
        insert(list, pango_attr_letter_spacing_new(units(style.tracking * scale)), 0, at);
    }
    if (style.font.monospacedDigits) {
        insert(list, pango_attr_font_features_new("tnum"), 0, at);
    }
    return list;
}

// An inline image, at the current point on the baseline, through the drawer `data` points at.
void drawShape(cairo_t* cr, PangoAttrShape* shape, gboolean path, gpointer data) {
    if (path || !shape->data) {
        return;
    }
    const auto& image = *static_cast<const std::shared_ptr<const InlineImage>*>(shape->data);
    if (!image || !image->draw) {
        return;
    }
    double x = 0;
    double y = 0;
    cairo_get_current_point(cr, &x, &y);
    const double top = y + static_cast<double>(shape->logical_rect.y) / PANGO_SCALE;
    const double width = static_cast<double>(shape->logical_rect.width) / PANGO_SCALE;
    const double height = static_cast<double>(shape->logical_rect.height) / PANGO_SCALE;
    (*static_cast<const TextLayout::InlineImageDrawer*>(data))(cr, *image, Rect{{x, top}, {width, height}});
}

// The style's alignment is the environment's; Pango mirrors the alignment of a paragraph whose
// direction is opposite to its context's.
PangoAlignment alignment(const TextStyle& style, PangoLayout* layout) {
    bool rtlLayout = style.direction == LayoutDirection::rightToLeft;
    PangoLayoutLine* first = pango_layout_get_line_readonly(layout, 0);
    bool rtlParagraph = first && first->resolved_dir == PANGO_DIRECTION_RTL;
    bool left;
    switch (style.alignment) {
    case TextAlignment::center:
        return PANGO_ALIGN_CENTER;
    case TextAlignment::leading:
        left = !rtlLayout;
        break;
    default:
        left = rtlLayout;
        break;
    }
    // Leading text in a left-to-right environment wants left. If its first paragraph is
    // right-to-left, Pango will mirror what it is given, so right is returned and comes out as
    // left.
    bool mirrored = rtlParagraph != rtlLayout;
    return (left != mirrored) ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
}

// What a layout's lines depend on; with `colours` also what its drawing does. Without them a colour
// only says that its attribute is there, so shaped lines that share a key split their runs alike.
// Numbers go in as their bytes: a key is made for every text of every layout pass.
std::string cacheKey(const std::vector<StyledRun>& runs, const TextStyle& style, std::optional<double> width,
                     std::optional<double> height, bool colours) {
    std::string key;
    auto add = [&](auto value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    // A font by what Font::describe says of it: its size to a thousandth of a point.
    auto addFont = [&](const Font& font) {
        key += font.family.value_or(std::string());
        key += '\x1f';
        const double size = std::round(font.size * 1000) / 1000;
        // Negative zero equals zero but has other bytes, so it is replaced to keep the keys equal.
        add(size == 0 ? 0.0 : size);
        add(font.weight ? static_cast<int>(*font.weight) : -1);
        add(static_cast<int>(font.design));
        add(static_cast<char>(font.italic));
        add(static_cast<char>(font.monospacedDigits));
    };
    // A colour as its eight-bit channels, as Rgba::hex gives them.
    auto colour = [&](const std::optional<Rgba>& c) {
        add(static_cast<char>(c ? (colours ? 2 : 1) : 0));
        if (c && colours) {
            for (double channel : {c->r, c->g, c->b, c->a}) {
                add(static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255)));
            }
        }
    };
    for (const StyledRun& run : runs) {
        // The length goes before the text, so runs "ab" and "c" do not give the same key as "a"
        // and "bc".
        add(run.text.size());
        key += run.text;
        add(static_cast<char>(run.font.has_value()));
        if (run.font) {
            addFont(*run.font);
        }
        colour(run.color);
        colour(run.background);
        add(static_cast<char>(run.underline ? (*run.underline == UnderlineStyle::dotted ? 2 : 1) : 0));
        colour(run.underlineColor);
        add(static_cast<char>(run.strikethrough));
        add(static_cast<char>(run.kerning.has_value()));
        add(run.kerning.value_or(0));
        // An image counts by its address. Cached lines hold a reference to it, so the address
        // cannot pass to another image while their entry exists.
        add(static_cast<const void*>(run.image.get()));
    }
    addFont(style.font);
    add(style.tracking);
    add(style.lineSpacing);
    add(style.lineLimit.value_or(-1));
    add(static_cast<int>(style.truncation));
    add(static_cast<int>(style.alignment));
    add(static_cast<int>(style.direction));
    add(style.minimumScaleFactor);
    add(width.value_or(-1));
    add(height.value_or(-1));
    return key;
}

// Recently made values by key, the least recently used dropped first. Main thread, like all text layout.
template <typename Value> class RecentCache {
public:
    static constexpr std::size_t capacity = 2048;

    void clear() {
        entries_.clear();
        order_.clear();
    }
    std::shared_ptr<Value> find(const std::string& key) {
        auto found = entries_.find(key);
        if (found == entries_.end()) {
            return nullptr;
        }
        // Splicing moves the list node without copying it, so the iterator kept in the map stays
        // valid.
        order_.splice(order_.begin(), order_, found->second.second);
        return found->second.first;
    }
    void add(std::string key, std::shared_ptr<Value> value) {
        // The key must not be in the cache yet: the list takes a second node without checking, and
        // the map would keep the old value. `shared` adds only after a failed `find`.
        order_.push_front(key);
        entries_.emplace(std::move(key), std::pair(std::move(value), order_.begin()));
        // Adding entry 2049 drops the one at the back. The map entry goes first, because its key
        // is read from the list node. A dropped value lives on while someone still holds its
        // pointer.
        if (entries_.size() > capacity) {
            entries_.erase(order_.back());
            order_.pop_back();
        }
    }

private:
    std::list<std::string> order_;
    std::unordered_map<std::string, std::pair<std::shared_ptr<Value>, std::list<std::string>::iterator>>
        entries_;
};

// Gives a shaped line's colour attribute the run's colour; a run without that colour has no such
// attribute.
void recolour(PangoAttribute* attribute, const std::optional<Rgba>& foreground,
              const std::optional<Rgba>& background, const std::optional<Rgba>& underline) {
    auto rgb = [&](const std::optional<Rgba>& colour) {
        if (colour) {
            pango_attribute_as_color(attribute)->color = {channel(colour->r), channel(colour->g),
                                                          channel(colour->b)};
        }
    };
    auto opacity = [&](const std::optional<Rgba>& colour) {
        if (colour) {
            pango_attribute_as_int(attribute)->value = alpha(colour->a);
        }
    };
    switch (attribute->klass->type) {
    case PANGO_ATTR_FOREGROUND:
        rgb(foreground);
        break;
    case PANGO_ATTR_FOREGROUND_ALPHA:
        opacity(foreground);
        break;
    case PANGO_ATTR_BACKGROUND:
        rgb(background);
        break;
    case PANGO_ATTR_BACKGROUND_ALPHA:
        opacity(background);
        break;
    case PANGO_ATTR_UNDERLINE_COLOR:
        rgb(underline);
        break;
    default:
        break;
    }
}

} // namespace

// One Pango layout with the text it indexes and the measurements taken from it. It owns one
// reference to the layout, given back in the destructor; a copy would give it back twice, so
// copying is deleted.
class TextLayout::Shaped {
public:
    Shaped(const std::vector<StyledRun>& runs, const TextStyle& style, std::optional<double> width,
           std::optional<double> height);
    ~Shaped() {
        if (layout) {
            g_object_unref(layout);
        }
    }
    Shaped(const Shaped&) = delete;
    Shaped& operator=(const Shaped&) = delete;

    PangoLayout* layout = nullptr;
    std::string text;
    Size size;
    double shift = 0; // the x of the leftmost line in Pango's box
    double scale = 1;
    Rect drawn; // what the glyphs' ink and the lines' boxes cover, in Pango's box

private:
    void build(const std::vector<StyledRun>& runs, const TextStyle& style, std::optional<double> width,
               std::optional<double> height);
    void measure();
};

// The recent layouts, and the shaped lines they and layouts in other colours share.
struct TextLayout::Recent {
    RecentCache<const TextLayout> layouts;
    RecentCache<Shaped> shapes;
};

TextLayout::Recent& TextLayout::recent() {
    static Recent recent;
    return recent;
}

void TextLayout::releaseShared() {
    recent().layouts.clear();
    recent().shapes.clear();
}

// Looks in two steps: the key with colours finds a finished layout, the one without finds lines
// already shaped for other colours. Only when both miss is the text shaped. The unbounded layout
// is fetched first, and an offer that it fits into gets that same object.
std::shared_ptr<const TextLayout> TextLayout::shared(const std::vector<StyledRun>& runs,
                                                     const TextStyle& style, std::optional<double> width,
                                                     std::optional<double> height) {
    auto& [layouts, shapes] = recent();
    auto get = [&](std::optional<double> w, std::optional<double> h) -> std::shared_ptr<const TextLayout> {
        std::string key = cacheKey(runs, style, w, h, true);
        if (auto found = layouts.find(key)) {
            return found;
        }
        std::string shapeKey = cacheKey(runs, style, w, h, false);
        std::shared_ptr<Shaped> shaped = shapes.find(shapeKey);
        if (!shaped) {
            shaped = std::make_shared<Shaped>(runs, style, w, h);
            shapes.add(std::move(shapeKey), shaped);
        }
        std::shared_ptr<const TextLayout> made(new TextLayout(std::move(shaped), runs));
        layouts.add(std::move(key), made);
        return made;
    };
    // Lines wrap only at a finite width, and only wrapped lines are cut by a height: an offer the
    // shaping ignores shares the layout of the offer without it.
    if (width && !std::isfinite(*width)) {
        width.reset();
    }
    // Checked after the width: an infinite width has just been dropped, and the height has to go
    // with it.
    if (!width || (height && !std::isfinite(*height))) {
        height.reset();
    }
    auto ideal = get(std::nullopt, std::nullopt);
    bool wideEnough = !width || *width >= ideal->size().width - 1e-9;
    // The first line shows whatever the height, so a height cuts nothing from a single line.
    bool highEnough = !height || *height >= ideal->size().height - 1e-9 || ideal->lineCount() == 1;
    return wideEnough && highEnough ? ideal : get(width, height);
}

TextLayout::TextLayout(const std::vector<StyledRun>& runs, const TextStyle& style,
                       std::optional<double> width, std::optional<double> height)
    : TextLayout(std::make_shared<Shaped>(runs, style, width, height), runs) {}

// Keeps what the shared lines cannot: byte ranges with this layout's own colours. Runs are walked
// in order, which leaves `paints_` sorted by start as the search in `paint` requires.
TextLayout::TextLayout(std::shared_ptr<Shaped> shaped, const std::vector<StyledRun>& runs)
    : shaped_(std::move(shaped)), identity_(newLayoutIdentity()) {
    std::size_t at = 0;
    for (const StyledRun& run : runs) {
        const std::size_t end = at + run.text.size();
        // A dotted run without an underline colour takes its text colour; with neither, `drawDots`
        // uses whatever source the cairo context has.
        if (run.underline == UnderlineStyle::dotted && !run.text.empty()) {
            dotted_.push_back({at, end, run.underlineColor ? run.underlineColor : run.color});
        }
        if (run.color || run.background || run.underlineColor) {
            paints_.push_back({at, end, run.color, run.background, run.underlineColor});
        }
        at = end;
    }
}

TextLayout::~TextLayout() = default;

// The identity goes with the lines, and the emptied layout gets a new one, so the two do not
// answer to the same number. `other` is left without lines, fit only to be assigned to or
// destroyed.
TextLayout::TextLayout(TextLayout&& other) noexcept
    : shaped_(std::move(other.shaped_)), paints_(std::move(other.paints_)), dotted_(std::move(other.dotted_)),
      identity_(std::exchange(other.identity_, newLayoutIdentity())) {}

TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
    std::swap(shaped_, other.shaped_);
    paints_ = std::move(other.paints_);
    dotted_ = std::move(other.dotted_);
    std::swap(identity_, other.identity_);
    return *this;
}

TextLayout::Shaped::Shaped(const std::vector<StyledRun>& runs, const TextStyle& style,
                           std::optional<double> width, std::optional<double> height) {
    for (const StyledRun& run : runs) {
        text += run.text;
    }
    build(runs, style, width, height);
    bool singleLine = style.lineLimit == 1;
    if (style.minimumScaleFactor < 1 && singleLine && width && pango_layout_is_ellipsized(layout)) {
        // The uncut width comes from a second shaping with no width and a scale factor of 1, which
        // also keeps this constructor from recursing further.
        Shaped natural(runs,
                       TextStyle{style.font, style.tracking, style.lineSpacing, 1, style.truncation,
                                 style.alignment, style.direction, 1},
                       std::nullopt, std::nullopt);
        // With 80 offered and 100 needed the scale is 0.8. A minimum of 0.9 wins over that, and
        // the line shrinks only to 0.9 and can still end in an ellipsis. The 1e-9 guards against
        // dividing by zero.
        scale = std::max(style.minimumScaleFactor, *width / std::max(natural.size.width, 1e-9));
        build(runs, style, width, height);
    }
}

void TextLayout::Shaped::build(const std::vector<StyledRun>& runs, const TextStyle& style,
                               std::optional<double> width, std::optional<double> height) {
    // May run twice, the second time at a smaller scale, so an earlier layout is released first.
    if (layout) {
        g_object_unref(layout);
    }
    const FontLibrary& library = FontLibrary::shared();
    layout = pango_layout_new(library.context(style.direction == LayoutDirection::rightToLeft));
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    PangoFontDescription* description = library.newDescription(style.font, scale);
    pango_layout_set_font_description(layout, description);
    // Pango copied the description and takes its own reference to the attribute list, so ours are
    // released here and below.
    pango_font_description_free(description);
    PangoAttrList* list = attributes(runs, style, scale);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    pango_layout_set_spacing(layout, units(style.lineSpacing));
    // Comes after the text, font and attributes, because finding the alignment asks for the first
    // line and so makes Pango lay the text out.
    pango_layout_set_alignment(layout, alignment(style, layout));
    if (width && std::isfinite(*width)) {
        // Pango takes a width of -1 as none, so a negative offer becomes 0 instead of an unbounded
        // line.
        pango_layout_set_width(layout, std::max(units(*width), 0));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_ellipsize(layout, ellipsis(style.truncation));
        // A negative height counts lines per paragraph instead of units: a limit of 3 passes -3,
        // and 0 is raised to one line. Without a limit a huge count is passed, since Pango's
        // default of -1 would shorten each paragraph to one line once ellipsis is on.
        pango_layout_set_height(layout, style.lineLimit ? -std::max(*style.lineLimit, 1) : -1000000);
        measure();
        // Only a word wider than a whole line breaks inside it.
        if (size.width > *width + 1e-6) {
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            measure();
        }
        if (height && std::isfinite(*height)) {
            // The height replaces the line limit only if the limited lines are still too tall, so
            // the tighter bound holds. It is kept above zero, because a negative value would count
            // lines again.
            if (size.height > *height + 1e-6) {
                pango_layout_set_height(layout, std::max(units(*height), 1));
            }
        }
    }
    measure();
}

void TextLayout::Shaped::measure() {
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout, &ink, &logical);
    drawn =
        unite(Rect{{points(ink.x), points(ink.y)}, {points(ink.width), points(ink.height)}},
              Rect{{points(logical.x), points(logical.y)}, {points(logical.width), points(logical.height)}});
    double widest = 0;
    double left = INFINITY;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(iter, nullptr, &line);
        widest = std::max(widest, points(line.width));
        left = std::min(left, points(line.x));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    shift = std::isfinite(left) ? left : 0;
    size = {widest, points(logical.height)};
}

const std::string& TextLayout::text() const {
    return shaped_->text;
}

Size TextLayout::size() const {
    return shaped_->size;
}

double TextLayout::scale() const {
    return shaped_->scale;
}

// Where Pango's box has to start for the leftmost line to land on `origin`: with a shift of 150
// and an origin x of 10 the box starts at -140.
Point TextLayout::startOf(Point origin) const {
    return {origin.x - shaped_->shift, origin.y};
}

// Two points more each way hold the dotted underlines, whose round dots stand past the line's end.
Rect TextLayout::drawnRect(Point origin) const {
    const Point start = startOf(origin);
    return inset(offset(shaped_->drawn, start.x, start.y), -2, -2);
}

// The shared lines carry the colours of whichever layout drew them last.
void TextLayout::paint() const {
    if (paints_.empty()) {
        return;
    }
    PangoLayoutIter* iter = pango_layout_get_iter(shaped_->layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run(iter);
        // Pango ends each line with a null run. In a do-while, `continue` still evaluates the
        // condition, which moves the iterator on.
        if (!run) {
            continue;
        }
        const auto offset = static_cast<std::size_t>(run->item->offset);
        // Finds the last paint that starts at or before the run, then checks that it reaches that
        // far: with paints at 0 to 3 and 5 to 8, a run at 4 finds the first, which ended at 3, and
        // is skipped.
        auto after = std::ranges::upper_bound(paints_, offset, {}, &RunPaint::start);
        if (after == paints_.begin() || offset >= std::prev(after)->end) {
            continue;
        }
        const RunPaint& colours = *std::prev(after);
        // Colours do not affect shaping, so Pango keeps them on the item in `extra_attrs` and
        // reads them while drawing. Changing them here needs no new layout.
        for (GSList* item = run->item->analysis.extra_attrs; item; item = item->next) {
            recolour(static_cast<PangoAttribute*>(item->data), colours.color, colours.background,
                     colours.underlineColor);
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
}

double TextLayout::firstBaseline() const {
    return points(pango_layout_get_baseline(shaped_->layout));
}

double TextLayout::lastBaseline() const {
    PangoLayoutIter* iter = pango_layout_get_iter(shaped_->layout);
    while (pango_layout_iter_next_line(iter)) {
    }
    double baseline = points(pango_layout_iter_get_baseline(iter));
    pango_layout_iter_free(iter);
    return baseline;
}

int TextLayout::lineCount() const {
    return pango_layout_get_line_count(shaped_->layout);
}

bool TextLayout::isTruncated() const {
    return pango_layout_is_ellipsized(shaped_->layout);
}

// Rebuilds what the reader sees, with an ellipsis in place of the text that was cut. Pango yields
// runs from left to right, so right-to-left text is sorted back by byte offset into reading order.
// Line breaks belong to no run, so paragraphs come out joined.
std::string TextLayout::visibleText() const {
    std::vector<std::pair<int, std::string>> pieces;
    PangoLayoutIter* iter = pango_layout_get_iter(shaped_->layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run) {
            continue;
        }
        const PangoItem* item = run->item;
        bool ellipsis = (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) != 0;
        pieces.emplace_back(item->offset, ellipsis
                                              ? "…"
                                              : shaped_->text.substr(static_cast<std::size_t>(item->offset),
                                                                     static_cast<std::size_t>(item->length)));
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string shown;
    for (const auto& piece : pieces) {
        shown += piece.second;
    }
    return shown;
}

// Pango starts at the current point.
void TextLayout::show(cairo_t* cr, Point origin, InlineImageDrawer drawImage) const {
    // The context keeps a pointer to `drawImage`, a parameter of this call, so the renderer has to
    // be taken off again after drawing.
    pango_cairo_context_set_shape_renderer(pango_layout_get_context(shaped_->layout), drawShape, &drawImage,
                                           nullptr);
    paint();
    // The current point has to be at `startOf(origin)` for the text and the dots to line up, as
    // `origin` itself is used only for the dots.
    pango_cairo_show_layout(cr, shaped_->layout);
    pango_cairo_context_set_shape_renderer(pango_layout_get_context(shaped_->layout), nullptr, nullptr,
                                           nullptr);
    if (!dotted_.empty()) {
        drawDots(cr, startOf(origin));
    }
}

// Round dots along where the font's underline lies, one line thick and two apart.
void TextLayout::drawDots(cairo_t* cr, Point start) const {
    PangoLayoutIter* iter = pango_layout_get_iter(shaped_->layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        const auto lineStart = static_cast<std::size_t>(line->start_index);
        const auto lineEnd = lineStart + static_cast<std::size_t>(line->length);
        const double baseline = points(pango_layout_iter_get_baseline(iter));
        for (const DottedRun& run : dotted_) {
            const std::size_t from = std::max(run.start, lineStart);
            const std::size_t to = std::min(run.end, lineEnd);
            if (from >= to) {
                continue;
            }
            PangoFont* font = nullptr;
            for (GSList* item = line->runs; item; item = item->next) {
                const PangoItem* piece = static_cast<PangoGlyphItem*>(item->data)->item;
                if (static_cast<std::size_t>(piece->offset) <= from &&
                    from < static_cast<std::size_t>(piece->offset + piece->length)) {
                    font = piece->analysis.font;
                }
            }
            if (!font) {
                continue;
            }
            PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
            const double thickness =
                std::max(points(pango_font_metrics_get_underline_thickness(metrics)), 0.5);
            const double below = points(pango_font_metrics_get_underline_position(metrics));
            pango_font_metrics_unref(metrics);
            int* ranges = nullptr;
            int count = 0;
            // Gives start and end pairs, several when text of both directions mixes, in an array
            // that `g_free` must release.
            pango_layout_line_get_x_ranges(line, static_cast<int>(from), static_cast<int>(to), &ranges,
                                           &count);
            cairo_save(cr);
            if (run.color) {
                cairo_set_source_rgba(cr, run.color->r, run.color->g, run.color->b, run.color->a);
            }
            const double dot = thickness * 1.4;
            // Dashes of no length with round caps come out as dots, whose centres lie two dot
            // widths apart.
            const double dash[] = {0, dot * 2};
            cairo_set_line_width(cr, dot);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_dash(cr, dash, 2, 0);
            // Pango gives the underline's top as a height above the baseline, so one below it is
            // negative: from a start of 0, a baseline at 20, a position of -2 and a dot of 1.4 put
            // the centres at 22.7.
            const double y = start.y + baseline - below + dot / 2;
            for (int i = 0; i < count; ++i) {
                const double left = start.x + points(ranges[2 * i]) + dot / 2;
                const double right = start.x + points(ranges[2 * i + 1]) - dot / 2;
                cairo_move_to(cr, left, y);
                // A range narrower than a dot would run backwards; it gets a single dot instead.
                cairo_line_to(cr, std::max(left, right), y);
            }
            cairo_stroke(cr);
            cairo_restore(cr);
            g_free(ranges);
        }
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

// Offsets past the end are taken as the end. The rectangle has no width, and its x counts from the
// leftmost line, like the points `offsetAt` takes.
Rect TextLayout::caretRect(std::size_t offset) const {
    PangoRectangle strong;
    pango_layout_get_cursor_pos(shaped_->layout, static_cast<int>(std::min(offset, shaped_->text.size())),
                                &strong, nullptr);
    return {{points(strong.x) - shaped_->shift, points(strong.y)}, {0, points(strong.height)}};
}

std::size_t TextLayout::offsetAt(Point point) const {
    int index = 0;
    int trailing = 0;
    pango_layout_xy_to_index(shaped_->layout, units(point.x + shaped_->shift), units(point.y), &index,
                             &trailing);
    std::size_t offset = static_cast<std::size_t>(index);
    // Pango returns the start of the character hit and how many characters to go past it. A hit on
    // the right half of a two-byte "é" at 3 gives 3 and 1, and the step over the whole character
    // leads to 5.
    while (trailing-- > 0 && offset < shaped_->text.size()) {
        offset = static_cast<std::size_t>(g_utf8_next_char(shaped_->text.c_str() + offset) -
                                          shaped_->text.c_str());
    }
    return std::min(offset, shaped_->text.size());
}

std::vector<Rect> TextLayout::selectionRects(std::size_t from, std::size_t to) const {
    std::vector<Rect> rects;
    PangoLayoutIter* iter = pango_layout_get_iter(shaped_->layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        auto start = static_cast<std::size_t>(line->start_index);
        auto end = start + static_cast<std::size_t>(line->length);
        // Passes over lines outside the range. A selection that starts at a line's end and goes on
        // marks nothing there: on a line from 0 to 5, a selection from 5 to 8 shows only from the
        // next line.
        if (to <= start || from > end || (from == end && to > end)) {
            continue;
        }
        PangoRectangle extents;
        pango_layout_iter_get_line_extents(iter, nullptr, &extents);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(line, static_cast<int>(std::max(from, start)),
                                       static_cast<int>(std::min(to, end)), &ranges, &count);
        for (int i = 0; i < count; ++i) {
            rects.push_back({{points(ranges[2 * i]) - shaped_->shift, points(extents.y)},
                             {points(ranges[2 * i + 1] - ranges[2 * i]), points(extents.height)}});
        }
        g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return rects;
}

// Moves by `lines`, up when negative and down when positive, from the middle of the caret in steps
// of its height: a caret at 32 and 16 high has its middle at 40, and -1 looks at 24. Going past
// the top gives the start of the text, past the bottom its end.
std::size_t TextLayout::offsetAbove(std::size_t offset, int lines, double x) const {
    Rect caret = caretRect(offset);
    double y = caret.minY() + caret.size.height / 2 + lines * caret.size.height;
    if (y < 0) {
        return 0;
    }
    if (y > shaped_->size.height) {
        return shaped_->text.size();
    }
    return offsetAt({x, y});
}

// An offset where a line wraps belongs to the line that begins there, not to the one before.
std::size_t TextLayout::lineStart(std::size_t offset) const {
    int line = 0;
    int x = 0;
    pango_layout_index_to_line_x(shaped_->layout, static_cast<int>(std::min(offset, shaped_->text.size())),
                                 FALSE, &line, &x);
    PangoLayoutLine* found = pango_layout_get_line_readonly(shaped_->layout, line);
    return found ? static_cast<std::size_t>(found->start_index) : 0;
}

std::size_t TextLayout::lineEnd(std::size_t offset) const {
    int line = 0;
    int x = 0;
    pango_layout_index_to_line_x(shaped_->layout, static_cast<int>(std::min(offset, shaped_->text.size())),
                                 FALSE, &line, &x);
    PangoLayoutLine* found = pango_layout_get_line_readonly(shaped_->layout, line);
    if (!found) {
        return shaped_->text.size();
    }
    // For a wrapped line "one two " from 0 to 8 the loop steps back to 7, so a caret put there
    // stays on this line, while 8 would already be the start of the next. An empty line keeps its
    // own start.
    std::size_t end = static_cast<std::size_t>(found->start_index + found->length);
    // A wrapped line ends before its break; a paragraph before its line break character.
    while (end > static_cast<std::size_t>(found->start_index) &&
           (shaped_->text[end - 1] == '\n' || shaped_->text[end - 1] == ' ')) {
        --end;
    }
    return end;
}

} // namespace marlet::platform::ui
