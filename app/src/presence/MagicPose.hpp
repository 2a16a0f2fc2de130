#pragma once

#include "presence/MagicVector.hpp"

namespace marlet {

// Where a rigid model stands: a unit quaternion (imaginary part first) turns it, then it moves.
struct MagicPose {
    MagicFloat4 position{0, 0, 0, 0}; // the fourth is ignored
    MagicFloat4 rotation{0, 0, 0, 1};

    MagicFloat3 apply(const MagicFloat3& point) const { return magicAdd(rotate(point), magicXyz(position)); }
    MagicFloat3 rotate(const MagicFloat3& point) const;
};

} // namespace marlet
