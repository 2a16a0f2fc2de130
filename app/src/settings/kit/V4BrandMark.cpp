#include "settings/kit/V4BrandMark.hpp"

#include "platform/ui/Shape.hpp"
#include "settings/kit/V4SVG.hpp"

namespace marlet {

ui::View V4BrandMark::FilledPiece::body() const {
    return ui::Shape::path(path).fill(color);
}

V4BrandMark::FilledPiece V4BrandMark::pieceShape(const Piece& piece, double side) {
    const auto& [colour, data] = piece.second;
    const ui::Path drawn = V4SVG::path("<path d=\"" + data + "\"/>");
    const double scale = side / grid;
    return {drawn.transformed(ui::Transform::scale(scale, scale)), ui::Color::hex(colour)};
}

} // namespace marlet
