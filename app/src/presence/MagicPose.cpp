#include "presence/MagicPose.hpp"

namespace marlet {

// q · (p, 0) · conj(q) for a unit q, in the two-cross-product form.
MagicFloat3 MagicPose::rotate(const MagicFloat3& point) const {
    const MagicFloat3 q = magicXyz(rotation);
    const MagicFloat3 t = magicScaled(magicCross(q, point), 2);
    return magicAdd(magicAdd(point, magicScaled(t, rotation[3])), magicCross(q, t));
}

} // namespace marlet
