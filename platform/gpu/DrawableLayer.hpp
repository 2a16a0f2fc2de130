#pragma once

#include "platform/gpu/Device.hpp"
#include "platform/gpu/KeptFrame.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace marlet::platform::gpu {

class DrawableLayer;

// One texture to draw a frame of a layer into; presenting it hands the frame to the compositor.
class Drawable {
public:
    Drawable(std::weak_ptr<DrawableLayer> layer, std::shared_ptr<Texture> texture)
        : layer_(std::move(layer)), texture_(std::move(texture)) {}

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Runs on the main queue once the compositor showed the frame.
    void addPresentedHandler(std::function<void()> handler);

private:
    friend class CommandBuffer;
    // On the GPU's thread, once the frame's work is done.
    void presented();

    std::weak_ptr<DrawableLayer> layer_;
    std::shared_ptr<Texture> texture_;
    std::mutex mutex_;
    std::vector<std::function<void()>> handlers_;
};

// The GPU-drawn surface of a view: its presented frame is what its window shows. Main thread.
class DrawableLayer : public std::enable_shared_from_this<DrawableLayer> {
public:
    static std::shared_ptr<DrawableLayer> make() { return std::make_shared<DrawableLayer>(); }

    std::shared_ptr<Device> device;
    PixelFormat pixelFormat = PixelFormat::bgra8Unorm;
    bool opaque = true;
    bool framebufferOnly = true;
    double contentsScale = 1;
    int drawableWidth = 0;
    int drawableHeight = 0;

    // Textures the layer keeps to draw frames into again.
    static constexpr std::size_t maximumDrawableCount = 3;

    // None without a device or with an empty drawable size. Draws into a kept texture that no frame
    // holds any more, so that asking for one never waits for the GPU.
    std::shared_ptr<Drawable> nextDrawable();
    // Lets the device, the textures kept for it and the bytes kept for the next read-back go; the
    // last frame stays shown, holding no more than its visible pixels.
    void releaseDevice();
    // Shows the last frame once more, without the GPU; false before the first.
    bool presentAgain();
    // The last frame the compositor showed; none before the first.
    std::optional<PresentedFrame> contents() const;
    std::uint64_t presentedFrames() const;
    // The bytes held for frames: the shown one's and the band kept for the next read-back.
    std::size_t heldBytes() const;

private:
    friend class Drawable;
    // On the GPU's thread: reads the frame back a band of rows at a time into the band of the last
    // read-back and keeps it in the storage of the frame before the last, so that a frame of a full
    // screen costs no allocation and no copy of the whole frame (KeptFrame).
    void show(const Texture& texture);

    std::vector<std::shared_ptr<Texture>> textures_; // main thread
    mutable std::mutex mutex_;
    std::optional<KeptFrame> contents_;
    std::vector<std::uint8_t> readBack_;
    std::vector<std::uint8_t> spareStorage_;
    std::uint64_t presented_ = 0;
};

} // namespace marlet::platform::gpu
