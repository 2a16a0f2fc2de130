/*
 * Carries a frame from a reusable texture to the pixels a window shows. nextDrawable lends a
 * texture on the main thread; when the drawing is done, presented runs on the GPU's thread, has
 * show copy the pixels into host memory and then posts the handlers to the main queue. The layer's
 * mutex guards what both threads touch: the kept frame, its spare buffers and the count.
 */
#include "platform/gpu/DrawableLayer.hpp"

#include "platform/gpu/GpuSwitches.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::platform::gpu {

void Drawable::addPresentedHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
}

void Drawable::presented() {
    // A compositor that stopped takes the frame and neither shows it nor says so.
    if (GpuSwitches::current().compositorStopped) {
        return;
    }
    // With the layer gone there is nothing to show, yet the handlers below still run, so whoever
    // waits for them is not left hanging.
    if (auto layer = layer_.lock()) {
        layer->show(*texture_);
    }
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard lock(mutex_);
        handlers.swap(handlers_);
    }
    for (auto& handler : handlers) {
        DispatchQueue::main().async(std::move(handler));
    }
}

std::shared_ptr<Drawable> DrawableLayer::nextDrawable() {
    if (!device || drawableWidth < 1 || drawableHeight < 1 || GpuSwitches::current().noDrawable) {
        return nullptr;
    }
    // After a resize or a format change the old textures leave the list; one still being drawn
    // into lives on through its drawable.
    std::erase_if(textures_, [&](const auto& texture) {
        return texture->width() != drawableWidth || texture->height() != drawableHeight ||
               texture->format() != pixelFormat;
    });
    for (const auto& texture : textures_) {
        // Only the layer holds it: every frame drawn into it is done.
        if (texture.use_count() == 1) {
            return std::make_shared<Drawable>(weak_from_this(), texture);
        }
    }
    auto texture = device->makeTexture(drawableWidth, drawableHeight, pixelFormat);
    // With three kept textures all in use, a fourth is still handed out but not kept, and goes
    // with its last holder.
    if (texture && textures_.size() < maximumDrawableCount) {
        textures_.push_back(texture);
    }
    return texture ? std::make_shared<Drawable>(weak_from_this(), std::move(texture)) : nullptr;
}

void DrawableLayer::releaseDevice() {
    device.reset();
    textures_.clear();
    std::lock_guard lock(mutex_);
    // Assigning {} would keep the capacity.
    std::vector<std::uint8_t>().swap(readBack_);
    std::vector<std::uint8_t>().swap(spareStorage_);
    if (contents_) {
        contents_->fitStorage();
    }
}

bool DrawableLayer::presentAgain() {
    if (GpuSwitches::current().compositorStopped) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!contents_) {
        return false;
    }
    ++presented_;
    return true;
}

std::optional<PresentedFrame> DrawableLayer::contents() const {
    std::lock_guard lock(mutex_);
    return contents_ ? std::optional(contents_->expanded()) : std::nullopt;
}

std::uint64_t DrawableLayer::presentedFrames() const {
    std::lock_guard lock(mutex_);
    return presented_;
}

std::size_t DrawableLayer::heldBytes() const {
    std::lock_guard lock(mutex_);
    // Capacities, not sizes, since that is the memory really held. Buffers that show has taken out
    // for a read-back are not counted meanwhile.
    return (contents_ ? contents_->keptBytes() : 0) + readBack_.capacity() + spareStorage_.capacity();
}

void DrawableLayer::show(const Texture& texture) {
    std::vector<std::uint8_t> band;
    std::vector<std::uint8_t> storage;
    {
        // The buffers are taken out under the lock and filled without it, so the main thread can
        // read the last frame during a slow read-back.
        std::lock_guard lock(mutex_);
        band.swap(readBack_);
        storage.swap(spareStorage_);
    }
    KeptFrame kept(
        texture.width(), texture.height(),
        [&texture](int top, int count, std::uint8_t* rows) { texture.readRowsOnGpuThread(top, count, rows); },
        band, std::move(storage));
    std::lock_guard lock(mutex_);
    readBack_.swap(band);
    // Storage alternates between two frames: showing frame 2 frees frame 1's storage, and frame 3
    // is then built in it. It must be taken before contents_ is replaced, or it would be lost.
    if (contents_) {
        spareStorage_ = contents_->takeStorage();
    }
    contents_ = std::move(kept);
    ++presented_;
}

} // namespace marlet::platform::gpu
