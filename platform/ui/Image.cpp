#include "platform/ui/Image.hpp"

#include "platform/ui/Canvas.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Node.hpp"

#include <cairo.h>
#include <cstdio>

namespace marlet::platform::ui {
namespace {

class PictureData final : public NodeData {
public:
    ~PictureData() override {
        if (surface) {
            cairo_surface_destroy(surface);
        }
    }
    cairo_surface_t* surface = nullptr;
    bool loaded = false;
};

class ImageBlueprint final : public BlueprintOf<ImageBlueprint> {
public:
    explicit ImageBlueprint(Image::Source source) : source_(std::move(source)) {}

    std::string_view kind() const override { return "image"; }
    bool sameContent(const ViewBlueprint& previous) const override {
        const auto& p = static_cast<const ImageBlueprint&>(previous).source_;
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
        if (!source_.fit || natural.width <= 0 || natural.height <= 0) {
            return offered;
        }
        const double scale = std::min(offered.width / natural.width, offered.height / natural.height);
        return {natural.width * scale, natural.height * scale};
    }
    void draw(Node& node, Canvas& canvas) const override {
        Rect f = node.frame();
        if (source_.symbol) {
            drawPlaceholder(f, canvas, node.environment().foreground);
            return;
        }
        cairo_surface_t* surface = picture(node);
        if (!surface) {
            return;
        }
        Size natural = naturalSize(node);
        canvas.drawSurface(surface, f.origin,
                           f.size.width / std::max(natural.width, 1e-9) / source_.pixelScale,
                           f.size.height / std::max(natural.height, 1e-9) / source_.pixelScale);
    }
    bool isHittable(const Node&) const override { return true; }
    void describe(const Node& node, DumpLine& line) const override {
        line.text(source_.name);
        if (source_.symbol) {
            line.paint("fg", node.environment().foreground, node);
        }
    }

private:
    cairo_surface_t* picture(Node& node) const {
        if (source_.pixels) {
            return source_.pixels->surface();
        }
        auto& data = node.data<PictureData>();
        if (!data.loaded) {
            data.loaded = true;
            cairo_surface_t* surface = cairo_image_surface_create_from_png(source_.name.c_str());
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
                data.surface = surface;
            } else {
                std::fprintf(stderr, "ui: cannot read image %s\n", source_.name.c_str());
                cairo_surface_destroy(surface);
            }
        }
        return data.surface;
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

    // A rounded square with a diagonal: where the symbol would be.
    static void drawPlaceholder(const Rect& f, Canvas& canvas, const Paint& paint) {
        Rect box = inset(f, f.size.width * 0.12, f.size.height * 0.12);
        Path outline;
        outline.addRoundedRect(box, std::min(box.size.width, box.size.height) * 0.25);
        outline.moveTo(box.origin);
        outline.lineTo({box.maxX(), box.maxY()});
        canvas.stroke(outline, paint, StrokeStyle{.lineWidth = std::max(f.size.width / 14, 0.75)}, f);
    }

    Image::Source source_;
};

} // namespace

Image::Image(Source source) : View(std::make_shared<ImageBlueprint>(source)), source_(std::move(source)) {}

Image Image::system(std::string name) {
    return Image(Source{.name = std::move(name), .symbol = true});
}

Image Image::file(std::string path) {
    const double scale = path.ends_with("@2x.png") ? 2 : 1;
    return Image(Source{.name = std::move(path), .pixelScale = scale});
}

Image Image::bitmap(std::shared_ptr<const Bitmap> pixels, std::string name, double scale) {
    return Image(Source{.name = std::move(name), .pixels = std::move(pixels), .pixelScale = scale});
}

Image Image::resizable() const {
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
