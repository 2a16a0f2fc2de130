/*
 * Empties the drawing caches one after another, then gives back the heap memory kept for drawing.
 */
#include "platform/ui/render/DrawingCaches.hpp"

#include "platform/ui/PictureFiles.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/render/BandDrawing.hpp"
#include "platform/ui/render/BlurredMask.hpp"
#include "platform/ui/render/DrawingMemory.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/render/RadialFill.hpp"
#include "platform/ui/render/ShadowPatches.hpp"
#include "platform/ui/render/SizedPictures.hpp"
#include "platform/ui/render/SplitShadows.hpp"

namespace marlet::platform::ui {

void DrawingCaches::release() {
    LayerCache::current().clear();
    ShadowPatches::current().clear();
    SplitShadows::current().clear();
    SizedPictures::current().clear();
    releaseBlurredMasks();
    BandDrawing::releaseScratch();
    releaseShadedGradients();
    PictureFiles::releaseUnheld();
    TextLayout::releaseShared();
    // Comes after the caches are emptied: only pages already free go back to the system, so blocks
    // a cache freed later than this would miss this release.
    DrawingMemory::release();
    PictureFiles::giveBackDecodingMemory();
}

} // namespace marlet::platform::ui
