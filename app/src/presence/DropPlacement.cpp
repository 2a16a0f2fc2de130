/*
 * Turns a placement into its text name, with "top" also standing in for a value outside the enum.
 */
#include "presence/DropPlacement.hpp"

namespace marlet::DropPlacements {

std::string_view rawValue(DropPlacement placement) {
    switch (placement) {
    case DropPlacement::top:
        return "top";
    case DropPlacement::bottomLeft:
        return "bottomLeft";
    case DropPlacement::bottomRight:
        return "bottomRight";
    }
    return "top";
}

} // namespace marlet::DropPlacements
