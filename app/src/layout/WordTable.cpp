#include "layout/WordTable.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

namespace marlet {
namespace {

constexpr std::uint32_t entryBits = (std::uint32_t{1} << 24) - 1;

std::size_t hashOf(std::string_view word) {
    return std::hash<std::string_view>{}(word);
}

// The hash's top 8 bits where a slot keeps them; its low 32 bits choose the first slot to probe.
std::uint32_t tagOf(std::size_t hash) {
    return static_cast<std::uint32_t>(hash >> (std::numeric_limits<std::size_t>::digits - 8)) << 24;
}

std::size_t firstSlot(std::size_t hash, std::size_t capacity) {
    return static_cast<std::size_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hash)) * capacity) >> 32);
}

// The slots for `words` words with at least a quarter of them free, so that a probe for a missing
// word ends within a few slots. Any number of slots serves: no power of two wastes up to half.
std::size_t capacityFor(std::size_t words) {
    return std::max<std::size_t>(8, (words * 4 + 2) / 3);
}

} // namespace

WordKeys::Entry WordKeys::find(std::string_view word) const {
    if (slots_.empty()) {
        return none;
    }
    std::uint32_t slot = slots_[slotFor(word, hashOf(word))];
    return slot == 0 ? none : (slot & entryBits) - 1;
}

// The slot that holds the word, else the free slot where it goes.
std::size_t WordKeys::slotFor(std::string_view word, std::size_t hash) const {
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t at = firstSlot(hash, slots_.size());; at = at + 1 == slots_.size() ? 0 : at + 1) {
        std::uint32_t slot = slots_[at];
        if (slot == 0 || ((slot & ~entryBits) == tag && this->word((slot & entryBits) - 1) == word)) {
            return at;
        }
    }
}

std::pair<WordKeys::Entry, bool> WordKeys::insert(std::string_view word) {
    if (Entry found = find(word); found != none) {
        return {found, false};
    }
    if (size() >= maxEntries || text_.size() + word.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("word table full");
    }
    if ((size() + 1) * 4 > slots_.size() * 3) {
        rebuildIndex(std::max(capacityFor(size() + 1), 2 * slots_.size()));
    }
    const std::size_t hash = hashOf(word);
    const std::size_t at = slotFor(word, hash);
    const auto entry = static_cast<Entry>(size());
    if (starts_.empty()) {
        starts_.push_back(0);
    }
    text_.append(word);
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    slots_[at] = tagOf(hash) | (entry + 1);
    return {entry, true};
}

void WordKeys::rebuildIndex(std::size_t capacity) {
    slots_.assign(capacity, 0);
    for (Entry entry = 0; entry < size(); ++entry) {
        std::string_view known = word(entry);
        std::size_t hash = hashOf(known);
        slots_[slotFor(known, hash)] = tagOf(hash) | (entry + 1);
    }
}

void WordKeys::reserve(std::size_t words, std::size_t bytes) {
    starts_.reserve(words + 1);
    text_.reserve(bytes);
    if (capacityFor(words) > slots_.size()) {
        rebuildIndex(capacityFor(words));
    }
}

void WordKeys::shrinkToFit() {
    text_.shrink_to_fit();
    starts_.shrink_to_fit();
    if (size() == 0) {
        slots_ = {};
    } else if (capacityFor(size()) < slots_.size()) {
        rebuildIndex(capacityFor(size()));
        slots_.shrink_to_fit();
    }
}

void WordKeys::clear() {
    text_.clear();
    starts_.clear();
    slots_.clear();
}

std::size_t WordKeys::byteCount() const {
    return text_.capacity() + (starts_.capacity() + slots_.capacity()) * sizeof(std::uint32_t);
}

bool WordSet::operator==(const WordSet& other) const {
    return size() == other.size() &&
           std::ranges::all_of(*this, [&](std::string_view word) { return other.contains(word); });
}

} // namespace marlet
