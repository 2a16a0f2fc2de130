#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace marlet {

// Eight seconds of one source's interleaved float samples between the audio thread and the drain.
// A write allocates nothing; a chunk that does not fit is refused whole and its frames counted.
class FloatRing {
public:
    static constexpr std::size_t minimumCapacity = 4096;
    static constexpr double seconds = 8;

    FloatRing(std::uint32_t channels, double rate);

    bool write(const float* samples, std::size_t count);
    // Every waiting sample, oldest first, into `out` (replacing what it held).
    void takeAll(std::vector<float>& out);
    std::int64_t droppedFrames() const { return dropped_.load(std::memory_order_relaxed); }
    std::size_t capacity() const { return capacity_; }

private:
    std::uint32_t channels_;
    std::size_t capacity_;
    std::vector<float> storage_;
    std::size_t writeIndex_ = 0;
    std::size_t available_ = 0;
    std::mutex lock_;
    std::atomic<std::int64_t> dropped_ = 0;
};

} // namespace marlet
