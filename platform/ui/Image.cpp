/*
 * Turns a symbol name, a picture file or ready pixels into a view: the factories fill in a Source,
 * and the blueprint built from it measures and draws. Both rest on a natural size in points, which
 * a fixed image takes as it is and a resizable one scales from. A file is read when its node is
 * first measured or drawn, and the result stays in the node's data, since the blueprint itself is
 * const. Symbols have no pixels: each draw looks up the table row and paints its outline. The
 * modifiers build a new image from a changed copy of the Source.
 */
#include "platform/ui/Image.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/FontMetrics.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/PictureFiles.hpp"
#include "platform/ui/SymbolOutline.hpp"
#include "platform/ui/SymbolTable.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <cairo.h>
#include <cstdio>
#include <set>
#include <string>

namespace marlet::platform::ui {
namespace {

class PictureData final : public NodeData {
public:
    std::shared_ptr<const Bitmap> picture;
    // Set once a read was tried, so a null picture beside it means that the read failed.
    bool loaded = false;
};

class ImageBlueprint final : public BlueprintOf<ImageBlueprint> {
public:
    explicit ImageBlueprint(Image::Source source) : source_(std::move(source)) {}

    std::string_view kind() const override { return "image"; }
    bool sameContent(const ViewBlueprint& previous) const override {
        const auto& p = static_cast<const ImageBlueprint&>(previous).source_;
        // Pixels compare by pointer: a new bitmap counts as changed even with equal contents,
        // while one redrawn in place does not.
        return source_.name == p.name && source_.symbol == p.symbol && source_.pixels == p.pixels &&
               source_.pixelScale == p.pixelScale && source_.resizable == p.resizable && source_.fit == p.fit;
    }
    std::unique_ptr<NodeData> makeData() const override { return std::make_unique<PictureData>(); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        Size natural = naturalSize(node);
        if (!source_.resizable) {
            return natural;
        }
        const Size offered = proposal.orDefault(natural);
        // Without a natural size, as for a file that could not be read, there are no proportions
        // to keep and the division below would fail.
        if (!source_.fit || natural.width <= 0 || natural.height <= 0) {
            return offered;
        }
        // The tighter side decides, enlarging too: 200 by 100 offered 100 by 100 gives min(0.5,
        // 1), so 100 by 50; offered 400 by 400 it gives 400 by 200.
        const double scale = std::min(offered.width / natural.width, offered.height / natural.height);
        return {natural.width * scale, natural.height * scale};
    }
    void draw(Node& node, Canvas& canvas) const override {
        Rect f = node.frame();
        // Symbols must branch off first: picture() would take their name for a file path.
        if (source_.symbol) {
            drawSymbol(node, canvas);
            return;
        }
        cairo_surface_t* surface = picture(node);
        if (!surface) {
            return;
        }
        Size natural = naturalSize(node);
        // From pixels to frame: 200 pixels at scale 2 are 100 points, so a frame 50 wide gives 50
        // / 100 / 2 = 0.25. The lower bound keeps an empty picture from dividing by zero.
        canvas.drawSurface(surface, f.origin,
                           f.size.width / std::max(natural.width, 1e-9) / source_.pixelScale,
                           f.size.height / std::max(natural.height, 1e-9) / source_.pixelScale);
    }
    bool isHittable(const Node&) const override { return true; }
    // A symbol stands where a glyph of its font would: centred on the capitals of a text beside it.
    std::optional<double> baseline(Node& node, ProposedSize proposal, bool) const override {
        if (!source_.symbol) {
            return std::nullopt;
        }
        const Font& font = node.environment().font;
        const FontMetrics& metrics = FontMetrics::of(font);
        const Size size = sizeThatFits(node, proposal);
        return size.height / 2 + (metrics.ascent - metrics.descent) / 2;
    }
    void describe(const Node& node, DumpLine& line) const override {
        line.text(source_.name);
        if (source_.symbol) {
            line.paint("fg", node.environment().foreground, node);
        }
    }

private:
    cairo_surface_t* picture(Node& node) const {
        // Given pixels win over the name, which then serves only as a label and is never opened.
        if (source_.pixels) {
            return source_.pixels->surface();
        }
        auto& data = node.data<PictureData>();
        if (!data.loaded) {
            // Marked before the read, so that a failure is neither retried nor reported again for
            // this node at each measure and draw.
            data.loaded = true;
            data.picture = PictureFiles::read(source_.name);
            if (!data.picture) {
                std::fprintf(stderr, "ui: cannot read image %s\n", source_.name.c_str());
            }
        }
        return data.picture ? data.picture->surface() : nullptr;
    }

    Size naturalSize(Node& node) const {
        if (source_.symbol) {
            double side = node.environment().font.size;
            return {side, side};
        }
        cairo_surface_t* surface = picture(node);
        if (!surface) {
            return {};
        }
        return {cairo_image_surface_get_width(surface) / source_.pixelScale,
                cairo_image_surface_get_height(surface) / source_.pixelScale};
    }

    void drawSymbol(Node& node, Canvas& canvas) const {
        const SymbolRow* row = SymbolTable::find(source_.name);
        if (!row) {
            reportMissing(source_.name);
            return;
        }
        // The shorter side sets the em, so a symbol in a wide frame stays undistorted and centred.
        const Rect f = node.frame();
        const Environment& environment = node.environment();
        // The icons' live area is five sixths of their em; drawn a little larger than the font, as the
        // platform's symbols are, their ink stays within the box.
        const double em = std::min(f.size.width, f.size.height) * emPerPoint;
        const bool mirrored = row->mirrors && environment.layoutDirection == LayoutDirection::rightToLeft;
        // Flipping sends the glyph to the left of the origin, hence the opposite shift. In a
        // 20-point box em is 22: unmirrored, x runs from -1 to 21; mirrored, 0 lands on 21 and 1
        // on -1, the same span.
        const Transform place =
            Transform::scale(mirrored ? -em : em, em)
                .then(Transform::translation(f.minX() + f.size.width / 2 + (mirrored ? em / 2 : -em / 2),
                                             f.minY() + f.size.height / 2 - em / 2));
        const Path glyph = SymbolOutline::of(row->codepoint).transformed(place);
        // The font has one weight: heavier symbols are drawn with their outline stroked as well.
        const double stroke = em * strokePerEm(environment.font.resolvedWeight());
        StrokeStyle style{.lineWidth = stroke, .lineCap = LineCap::round, .lineJoin = LineJoin::round};
        if (row->outlined) {
            // These rows are line drawings, stroked and not filled; weight thickens the line. At
            // em 22, bold gives 22 * 0.07 + 22 * 0.05 = 2.64.
            style.lineWidth = em * outlinePerEm + stroke;
            canvas.stroke(glyph, environment.foreground, style, f);
            return;
        }
        canvas.fill(glyph, environment.foreground, f);
        if (stroke > 0) {
            canvas.stroke(glyph, environment.foreground, style, f);
        }
    }

    static constexpr double emPerPoint = 1.1;
    static constexpr double outlinePerEm = 0.07;

    static double strokePerEm(FontWeight weight) {
        switch (weight) {
        case FontWeight::medium:
            return 0.02;
        case FontWeight::semibold:
            return 0.035;
        case FontWeight::bold:
            return 0.05;
        case FontWeight::heavy:
            return 0.065;
        case FontWeight::black:
            return 0.08;
        // Weights not listed add no stroke, so they all look alike.
        default:
            return 0;
        }
    }

    static void reportMissing(const std::string& name) {
        static std::set<std::string> reported;
        // Drawing repeats, so each missing name is reported once per process.
        if (reported.insert(name).second) {
            std::fprintf(stderr, "ui: no symbol named \"%s\": add its row to %s\n", name.c_str(),
                         std::string(SymbolTable::file).c_str());
        }
    }

public:
    const Image::Source& source() const { return source_; }

private:
    Image::Source source_;
};

} // namespace

std::optional<std::string> Image::symbolOf(const Node& node) {
    const auto* image = dynamic_cast<const ImageBlueprint*>(&node.blueprint());
    if (!image || !image->source().symbol) {
        return std::nullopt;
    }
    return image->source().name;
}

// The base is built before the member, so it must get a copy: moving there would leave source_
// empty for the modifiers.
Image::Image(Source source) : View(std::make_shared<ImageBlueprint>(source)), source_(std::move(source)) {}

Image Image::system(std::string name) {
    return Image(Source{.name = std::move(name), .symbol = true});
}

Image Image::file(std::string path) {
    // Read from the path before it is moved away below.
    const double scale = path.ends_with("@2x.png") ? 2 : 1;
    return Image(Source{.name = std::move(path), .pixelScale = scale});
}

Image Image::bitmap(std::shared_ptr<const Bitmap> pixels, std::string name, double scale) {
    return Image(Source{.name = std::move(name), .pixels = std::move(pixels), .pixelScale = scale});
}

Image Image::resizable() const {
    // The copy shares the pixels and keeps `fit`, so an image already scaled to fit keeps its
    // proportions.
    Source source = source_;
    source.resizable = true;
    return Image(std::move(source));
}

Image Image::scaledToFit() const {
    Source source = source_;
    source.resizable = true;
    source.fit = true;
    return Image(std::move(source));
}

} // namespace marlet::platform::ui
