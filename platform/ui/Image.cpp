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

class ImageSpec final : public SpecOf<ImageSpec> {
public:
    ImageSpec(std::string name, bool symbol, bool resizable)
        : name_(std::move(name)), symbol_(symbol), resizable_(resizable) {}

    std::string_view kind() const override { return "image"; }
    bool sameContent(const ViewSpec& previous) const override {
        const auto& p = static_cast<const ImageSpec&>(previous);
        return name_ == p.name_ && symbol_ == p.symbol_ && resizable_ == p.resizable_;
    }
    std::unique_ptr<NodeData> makeData() const override { return std::make_unique<PictureData>(); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        Size natural = naturalSize(node);
        return resizable_ ? proposal.orDefault(natural) : natural;
    }
    void draw(Node& node, Canvas& canvas) const override {
        Rect f = node.frame();
        if (symbol_) {
            drawPlaceholder(f, canvas, node.environment().foreground);
            return;
        }
        cairo_surface_t* surface = picture(node);
        if (!surface) {
            return;
        }
        Size natural = naturalSize(node);
        canvas.drawSurface(surface, f.origin, f.size.width / std::max(natural.width, 1e-9) / pixelScale(),
                           f.size.height / std::max(natural.height, 1e-9) / pixelScale());
    }
    bool isHittable(const Node&) const override { return true; }
    void describe(const Node& node, DumpLine& line) const override {
        line.text(name_);
        if (symbol_) {
            line.paint("fg", node.environment().foreground, node);
        }
    }

private:
    double pixelScale() const { return name_.ends_with("@2x.png") ? 2 : 1; }

    cairo_surface_t* picture(Node& node) const {
        auto& data = node.data<PictureData>();
        if (!data.loaded) {
            data.loaded = true;
            cairo_surface_t* surface = cairo_image_surface_create_from_png(name_.c_str());
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
                data.surface = surface;
            } else {
                std::fprintf(stderr, "ui: cannot read image %s\n", name_.c_str());
                cairo_surface_destroy(surface);
            }
        }
        return data.surface;
    }

    Size naturalSize(Node& node) const {
        if (symbol_) {
            double side = node.environment().font.size;
            return {side, side};
        }
        cairo_surface_t* surface = picture(node);
        if (!surface) {
            return {};
        }
        return {cairo_image_surface_get_width(surface) / pixelScale(),
                cairo_image_surface_get_height(surface) / pixelScale()};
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

    std::string name_;
    bool symbol_;
    bool resizable_;
};

} // namespace

Image::Image(std::string name, bool symbol, bool resizable)
    : View(std::make_shared<ImageSpec>(name, symbol, resizable)), name_(std::move(name)), symbol_(symbol),
      resizable_(resizable) {}

Image Image::system(std::string name) {
    return Image(std::move(name), true, false);
}

Image Image::file(std::string path) {
    return Image(std::move(path), false, false);
}

Image Image::resizable() const {
    return Image(name_, symbol_, true);
}

} // namespace marlet::platform::ui
