/*
 * Turns path data kept on a small square grid into filled shapes at the size of the layout. The
 * body reads the width it is given, picks the provider's paths, scales them from their grid to
 * that width and stacks them from the top-left corner.
 */
#include "settings/kit/V4BrandMark.hpp"

#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4SVG.hpp"

namespace marlet {

ui::View V4BrandMark::FilledPiece::body() const {
    return ui::Shape::path(path).fill(color);
}

// Scales from the 48-unit grid to `side`: at 24 points the factor is 0.5, so a point at (24, 20)
// lands on (12, 10).
V4BrandMark::FilledPiece V4BrandMark::pieceShape(const Piece& piece, double side) {
    const auto& [colour, data] = piece.second;
    // The data is wrapped in a path element because the parser is given elements here, as in
    // `appleElement`.
    const ui::Path drawn = V4SVG::path("<path d=\"" + data + "\"/>");
    const double scale = side / grid;
    return {drawn.transformed(ui::Transform::scale(scale, scale)), ui::Color::hex(colour)};
}

const std::vector<V4BrandMark::Piece>& V4BrandMark::googlePieces() {
    static const std::vector<Piece> pieces{
        {0,
         {0xEA4335,
          "M38.86 10.62C34.5 5.77 28.04 3.35 21.56 4.15C15.09 4.94 9.4 8.85 6.34 14.61l7.06 3.76C15.24 "
          "14.91 18.65 12.57 22.54 12.09C26.42 11.61 30.3 13.06 32.92 15.97z"}},
        {1,
         {0x4285F4,
          "M24 20H43.6C44.94 26.58 42.89 33.39 38.14 38.14l-5.66 -5.66C33.75 31.22 34.72 29.69 35.31 "
          "28H24z"}},
        {2,
         {0xFBBC05,
          "M6.34 14.61C3.22 20.48 3.22 27.52 6.34 33.39l7.06 -3.76C11.53 26.11 11.53 21.89 13.4 18.37z"}},
        {3,
         {0x34A853,
          "M6.34 33.39C9.32 38.99 14.77 42.84 21.04 43.78C27.31 44.72 33.66 42.63 38.14 38.14l-5.66 "
          "-5.66C29.8 35.18 25.99 36.43 22.23 35.87C18.46 35.31 15.19 32.99 13.4 29.63z"}},
    };
    return pieces;
}

std::string_view V4BrandMark::appleElement() {
    return "<path d=\"M8 4.8C9.4 3.9 12.2 3.8 13 6.3C11.6 7.1 11.5 9.6 13.4 10.4C12.8 12.3 11.6 14.6 10.3 "
           "14.6C9.4 14.6 8.9 14.1 8 14.1s-1.4 0.5 -2.3 0.5C3.9 14.6 2 11.4 2 8.9C2 5.9 4 4.2 5.6 4.2C6.6 "
           "4.2 "
           "7.3 4.8 8 4.8zM8.1 3.9C8 2.6 9.1 1.3 10.5 1.2c0.1 1.4 -1 2.7 -2.4 2.7z\"/>";
}

V4BrandMark::FilledPiece V4BrandMark::appleShape(double side, bool dark) {
    // This mark has its own 16-unit grid; with the other one it would come out at a third of its
    // size.
    const double scale = side / appleGrid;
    return {V4SVG::path(appleElement()).transformed(ui::Transform::scale(scale, scale)),
            dark ? ui::Color::white() : ui::Color::black()};
}

ui::View V4BrandMark::body(ui::Context&) const {
    // Copied into locals so that the closure holds values and does not depend on this view still
    // existing when it runs.
    const V4Provider provider = kind;
    const bool onDark = dark;
    return ui::GeometryReader([provider, onDark](const ui::GeometryProxy& proxy) {
        // Only the width counts: the mark is laid out as a square of that side, even in a taller
        // space.
        const double side = proxy.size().width;
        std::vector<ui::View> layers;
        if (provider == V4Provider::apple) {
            layers.emplace_back(appleShape(side, onDark));
        } else {
            for (const Piece& piece : googlePieces()) {
                // The number stored with each piece is its identity, so it must stay unique within
                // the list.
                layers.emplace_back(ui::View(pieceShape(piece, side)).id(piece.first));
            }
        }
        return ui::ZStack(ui::Alignment::topLeading(), std::move(layers))
            .frame(side, side, ui::Alignment::topLeading());
    });
}

} // namespace marlet
