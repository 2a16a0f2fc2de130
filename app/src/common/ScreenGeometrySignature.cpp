/*
 * Takes a snapshot of the desktop's current screen list, for later comparison with another.
 */
#include "common/ScreenGeometrySignature.hpp"

#include "platform/desktop/Desktop.hpp"

namespace marlet {

ScreenGeometrySignature ScreenGeometrySignature::capture() {
    return {platform::Desktop::current().screens().screens()};
}

} // namespace marlet
