#pragma once

#include "platform/ui/Path.hpp"
#include "platform/ui/View.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace marlet {

namespace ui = platform::ui;

// The vector mark of a sign-in provider, drawn as coloured pieces laid over one another, each one SVG
// path on a 48-unit design grid.
struct V4BrandMark {
    static constexpr double grid = 48;

    // A piece: its place in the mark's list, and its 0xRRGGBB colour with its path data.
    using Piece = std::pair<int, std::pair<std::uint32_t, std::string>>;

    // One piece scaled to the side the mark is laid out at, filled in its colour.
    struct FilledPiece {
        ui::Path path;
        ui::Color color;

        ui::View body() const;
        bool operator==(const FilledPiece&) const = default;
    };

    static FilledPiece pieceShape(const Piece& piece, double side);
};

} // namespace marlet
