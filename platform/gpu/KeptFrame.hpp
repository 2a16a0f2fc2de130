#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace marlet::platform::gpu {

// A frame as the compositor shows it: premultiplied BGRA, 4 bytes a pixel, rows top first.
struct PresentedFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;

    // Straight alpha's premultiplied channels at a pixel: {b, g, r, a}.
    std::array<std::uint8_t, 4> pixel(int x, int y) const;
};

// A shown frame as a layer keeps it between frames: only the smallest rectangle that holds every
// pixel that is not wholly clear, so that a still frame showing little (a resting presence shows
// nothing) holds little for as long as it stays shown. The frame is read a band of rows at a time,
// once to find the rectangle and once more for the rows it spans, so that no copy of a whole frame
// is made: a frame of a full screen at 2x is 23 MB.
class KeptFrame {
public:
    // Fills `rows` with `count` rows of the frame from row `top` on, rows top first.
    using RowReader = std::function<void(int top, int count, std::uint8_t* rows)>;
    // The most bytes a band holds (one row at least).
    static constexpr std::size_t bandBytes = 256 * 1024;

    // A frame of `width` × `height` pixels read through `read`, in bands that `band` holds (its
    // storage kept for the next frame). `storage` is reused for the kept pixels when it is large
    // enough, so that a frame of a full screen costs no allocation.
    KeptFrame(int width, int height, const RowReader& read, std::vector<std::uint8_t>& band,
              std::vector<std::uint8_t> storage);

    // The whole frame again, the clear pixels around the kept ones put back.
    PresentedFrame expanded() const;
    // The storage of the kept pixels, for the next frame to reuse.
    std::vector<std::uint8_t> takeStorage() { return std::move(box_); }
    // Gives back what the storage holds beyond the kept pixels.
    void fitStorage() { box_.shrink_to_fit(); }
    std::size_t keptBytes() const { return box_.capacity(); }

private:
    int width_;
    int height_;
    int left_ = 0;
    int top_ = 0;
    int boxWidth_ = 0;
    int boxHeight_ = 0;
    std::vector<std::uint8_t> box_;
};

} // namespace marlet::platform::gpu
