#pragma once

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/View.hpp"

#include <memory>
#include <string>

namespace marlet::platform::ui {

// An image: a symbol of the platform's symbol set by name (the stand-in draws a placeholder in the
// foreground colour, a square as large as the font, and keeps the exact name in the tree dump), or a
// PNG file (its pixels at one point each, or two for a name ending "@2x.png"), or pixels drawn by the
// app. Resizable, it takes the space offered.
class Image : public View {
public:
    static Image system(std::string name);
    static Image file(std::string path);
    // `scale` pixels to a point; `name` is what the tree dump shows.
    static Image bitmap(std::shared_ptr<const Bitmap> pixels, std::string name, double scale = 2);

    Image resizable() const;
    // Resizable, and of its own proportions: the largest such size the space offered holds.
    Image scaledToFit() const;
    const std::string& name() const { return source_.name; }

    struct Source {
        std::string name;
        bool symbol = false;
        std::shared_ptr<const Bitmap> pixels{};
        double pixelScale = 1;
        bool resizable = false;
        bool fit = false;
    };

private:
    explicit Image(Source source);

    Source source_;
};

} // namespace marlet::platform::ui
