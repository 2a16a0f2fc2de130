/*
 * Shrinks a frame to the bounding box of its pixels that are not clear, and builds the whole frame
 * from that box again. The constructor goes through the rows in bands, first to find the box and
 * then to copy it, so `read` has to give the same pixels both times. `expanded` relies on the
 * box's offsets and sizes, which stay 0 for a frame that is wholly clear.
 */
#include "platform/gpu/KeptFrame.hpp"

#include <algorithm>
#include <cstring>

namespace marlet::platform::gpu {
namespace {

// Any byte set counts: an additive blend can leave colour where the alpha is zero.
bool clear(const std::uint8_t* pixel) {
    std::uint32_t value = 0;
    std::memcpy(&value, pixel, sizeof value);
    return value == 0;
}

} // namespace

std::array<std::uint8_t, 4> PresentedFrame::pixel(int x, int y) const {
    const auto at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {bgra[at], bgra[at + 1], bgra[at + 2], bgra[at + 3]};
}

KeptFrame::KeptFrame(int width, int height, const RowReader& read, std::vector<std::uint8_t>& band,
                     std::vector<std::uint8_t> storage)
    : width_(width), height_(height), box_(std::move(storage)) {
    const auto row = static_cast<std::size_t>(width) * 4;
    // The inner max keeps a width of 0 from dividing by zero, the outer one allows a row longer
    // than a band. A width of 2560 has rows of 10240 bytes, so 25 of them fit in 262144.
    const int bandRows =
        static_cast<int>(std::max<std::size_t>(1, bandBytes / std::max<std::size_t>(row, 1)));
    band.resize(row * static_cast<std::size_t>(std::min(bandRows, std::max(height, 0))));
    // The bounds start inside out, so the first pixel found replaces them all; `right` still at -1
    // afterwards means that there was none.
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int first = 0; first < height; first += bandRows) {
        const int count = std::min(bandRows, height - first);
        read(first, count, band.data());
        for (int y = 0; y < count; ++y) {
            const std::uint8_t* line = band.data() + static_cast<std::size_t>(y) * row;
            int begin = 0;
            while (begin < width && clear(line + static_cast<std::size_t>(begin) * 4)) {
                ++begin;
            }
            if (begin == width) {
                continue;
            }
            int last = width - 1;
            // Needs no lower bound: it stops at `begin` at the latest, which is not clear.
            while (clear(line + static_cast<std::size_t>(last) * 4)) {
                --last;
            }
            left = std::min(left, begin);
            right = std::max(right, last);
            top = std::min(top, first + y);
            bottom = first + y;
        }
    }
    // Drops the old pixels but keeps their capacity, which the resize below can then use.
    box_.clear();
    if (right < 0) {
        return;
    }
    left_ = left;
    top_ = top;
    boxWidth_ = right - left + 1;
    boxHeight_ = bottom - top + 1;
    const auto boxRow = static_cast<std::size_t>(boxWidth_) * 4;
    box_.resize(boxRow * static_cast<std::size_t>(boxHeight_));
    for (int first = 0; first < boxHeight_; first += bandRows) {
        const int count = std::min(bandRows, boxHeight_ - first);
        read(top_ + first, count, band.data());
        for (int y = 0; y < count; ++y) {
            std::memcpy(box_.data() + static_cast<std::size_t>(first + y) * boxRow,
                        band.data() + static_cast<std::size_t>(y) * row + static_cast<std::size_t>(left_) * 4,
                        boxRow);
        }
    }
}

PresentedFrame KeptFrame::expanded() const {
    PresentedFrame frame{
        width_, height_,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4)};
    const auto row = static_cast<std::size_t>(width_) * 4;
    const auto boxRow = static_cast<std::size_t>(boxWidth_) * 4;
    // The frame starts as zeros, so only the box's rows need copying; an empty box copies nothing.
    for (int y = 0; y < boxHeight_; ++y) {
        std::memcpy(frame.bgra.data() + static_cast<std::size_t>(top_ + y) * row +
                        static_cast<std::size_t>(left_) * 4,
                    box_.data() + static_cast<std::size_t>(y) * boxRow, boxRow);
    }
    return frame;
}

} // namespace marlet::platform::gpu
