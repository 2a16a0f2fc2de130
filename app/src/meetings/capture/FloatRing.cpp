/*
 * Hands samples from one thread to another through a fixed circular buffer under a mutex. write
 * fills at writeIndex_ and takeAll always empties the ring, so no read index is stored: it is
 * worked out from writeIndex_ and available_.
 */
#include "meetings/capture/FloatRing.hpp"

#include <algorithm>
#include <cstring>

namespace marlet {

FloatRing::FloatRing(std::uint32_t channels, double rate)
    : channels_(std::max<std::uint32_t>(channels, 1)),
      capacity_(std::max(minimumCapacity, static_cast<std::size_t>(channels_) *
                                              static_cast<std::size_t>(std::max(rate, 0.0) * seconds))),
      storage_(capacity_, 0.0f) {}

bool FloatRing::write(const float* samples, std::size_t count) {
    std::lock_guard held(lock_);
    if (capacity_ - available_ < count) {
        dropped_.fetch_add(static_cast<std::int64_t>(count / channels_), std::memory_order_relaxed);
        return false;
    }
    std::size_t first = std::min(count, capacity_ - writeIndex_);
    std::memcpy(storage_.data() + writeIndex_, samples, first * sizeof(float));
    std::memcpy(storage_.data(), samples + first, (count - first) * sizeof(float));
    writeIndex_ = (writeIndex_ + count) % capacity_;
    available_ += count;
    return true;
}

void FloatRing::takeAll(std::vector<float>& out) {
    // Room for a full ring first, so the lock is never held across an allocation.
    out.reserve(capacity_);
    std::lock_guard held(lock_);
    out.resize(available_);
    if (available_ == 0) {
        return;
    }
    // The added 2 * capacity_ keeps the unsigned difference from wrapping below zero. With
    // capacity 10, write index 2 and 5 waiting, oldest is 17 % 10 = 7: three samples come from 7
    // to 9, then two from 0.
    std::size_t oldest = (writeIndex_ + 2 * capacity_ - available_) % capacity_;
    std::size_t first = std::min(available_, capacity_ - oldest);
    std::memcpy(out.data(), storage_.data() + oldest, first * sizeof(float));
    std::memcpy(out.data() + first, storage_.data(), (available_ - first) * sizeof(float));
    available_ = 0;
}

} // namespace marlet
