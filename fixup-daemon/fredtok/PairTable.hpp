#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace marlet::tokenization {

// The merge table of a BPE model: (left id, right id) → (rank, merged id). Looked up for every
// neighbouring pair of every word, so it is a flat open-addressing table rather than a node map.
class PairTable {
public:
    struct Merge {
        std::uint32_t rank;
        std::uint32_t result;
    };

    void reserve(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2) {
            capacity *= 2;
        }
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    // Keeps the first merge of a pair, as the lowest rank wins anyway.
    void insert(std::uint32_t left, std::uint32_t right, Merge merge) {
        if ((size_ + 1) * 2 > slots_.size()) {
            grow();
        }
        const std::uint64_t key = keyOf(left, right);
        for (std::size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
            if (!slots_[i].used) {
                slots_[i] = {key, merge, true};
                ++size_;
                return;
            }
            if (slots_[i].key == key) {
                return;
            }
        }
    }

    std::optional<Merge> find(std::uint32_t left, std::uint32_t right) const {
        if (slots_.empty()) {
            return std::nullopt;
        }
        const std::uint64_t key = keyOf(left, right);
        for (std::size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
            if (!slots_[i].used) {
                return std::nullopt;
            }
            if (slots_[i].key == key) {
                return slots_[i].merge;
            }
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        Merge merge{};
        bool used = false;
    };

    static std::uint64_t keyOf(std::uint32_t left, std::uint32_t right) {
        return (static_cast<std::uint64_t>(left) << 32) | right;
    }
    static std::size_t hash(std::uint64_t key) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<std::size_t>(key);
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        reserve(old.empty() ? 8 : old.size());
        size_ = 0;
        for (const Slot& slot : old) {
            if (slot.used) {
                insert(static_cast<std::uint32_t>(slot.key >> 32), static_cast<std::uint32_t>(slot.key),
                       slot.merge);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

} // namespace marlet::tokenization
