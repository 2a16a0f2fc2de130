#pragma once

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/View.hpp"

#include <memory>
#include <optional>
#include <string>

namespace marlet::platform::ui {

// An image: a symbol of the platform's symbol set by name (a glyph of the symbol table in the
// foreground colour and the font's weight, in a square as large as the font, centred where the
// capitals of a text beside it are, the exact name kept in the tree dump), or a PNG file (its pixels
// at one point each, or two for a name ending "@2x.png"), or pixels drawn by the app. Resizable, it
// takes the space offered.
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
    // The name of the symbol a node draws; none for a node of any other view, pictures included.
    static std::optional<std::string> symbolOf(const Node& node);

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
