#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/View.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The services a person can sign in with.
enum class V4Provider { apple, google };

// The vector mark of a sign-in provider, filling the square it is given: the apple, one path on a
// 16-unit grid, white on a dark surface and black otherwise; or the four coloured pieces of the "G",
// each one path on a 48-unit grid, the same on any surface.
struct V4BrandMark {
    static constexpr double grid = 48;
    static constexpr double appleGrid = 16;
    // A piece: its place in the mark's list, and its 0xRRGGBB colour with its path data.
    using Piece = std::pair<int, std::pair<std::uint32_t, std::string>>;
    // One piece scaled to the side the mark is laid out at, filled in its colour.
    struct FilledPiece {
        ui::Path path;
        ui::Color color;
        ui::View body() const;
        bool operator==(const FilledPiece&) const = default;
    };

    V4Provider kind = V4Provider::google;
    bool dark = false; // the mark sits on a dark surface

    static FilledPiece pieceShape(const Piece& piece, double side);
    // The "G": red, blue, yellow and green, later pieces on top. Made once for the process.
    static const std::vector<Piece>& googlePieces();
    // The apple and its leaf as one element, two closed subpaths.
    static std::string_view appleElement();
    static FilledPiece appleShape(double side, bool dark);

    ui::View body(ui::Context& context) const;
    bool operator==(const V4BrandMark&) const = default;
};

} // namespace marlet
