#pragma once

#include "wordforms/AutomatonFormat.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace marlet::fst {

// What an automaton file holds: a set of keys, or a map from key to an unsigned 64-bit value.
enum class Kind : std::uint32_t { set = 1, map = 2 };

// Why a byte region was refused as an automaton.
enum class Defect {
    tooShort,
    notAutomaton,
    unsupportedVersion,
    wrongKind,
    sizeMismatch,
    badRoot,
    checksumMismatch,
};

std::string_view describe(Defect defect);

// One node as read from the region: its fixed part is inside the region; its deltas are checked
// as they are read.
struct Node {
    std::size_t offset = 0;
    bool final = false;
    bool lastNext = false;
    unsigned count = 0;
    const unsigned char* labels = nullptr;
    const unsigned char* deltas = nullptr; // where the first transition's delta starts
    std::uint64_t value = 0;

    std::optional<unsigned> find(unsigned char label) const;
};

// A read-only acyclic automaton over bytes owned elsewhere (a mapped file). Validation checks the
// header and the checksum of the whole region; every node is bounds-checked as it is read, so a
// damaged region that slipped past the checksum still yields misses, never a bad read or an endless
// walk.
class Automaton {
public:
    static std::variant<Automaton, Defect> validate(std::span<const unsigned char> bytes, Kind kind);

    Kind kind() const { return kind_; }
    std::uint64_t len() const { return keyCount_; }
    bool contains(std::string_view key) const;
    // The value of a map's key.
    std::optional<std::uint64_t> get(std::string_view key) const;

    std::optional<Node> root() const { return node(root_); }
    std::optional<Node> node(std::size_t offset) const;

    // Where transition `index` leads, or nothing when the file points anywhere but above the node
    // and inside the region. `cursor` must be at that transition's delta (node.deltas for the
    // first) and is left after it, so a walk over all transitions reads each delta once.
    std::optional<std::size_t> target(const Node& node, unsigned index, const unsigned char*& cursor) const;
    std::optional<std::size_t> target(const Node& node, unsigned index) const;
    // Moves `cursor` from transition `from`'s delta past the deltas of transitions `from` to `to` - 1
    // without reading where they lead.
    void skip(const Node& node, unsigned from, unsigned to, const unsigned char*& cursor) const;

private:
    Automaton(std::span<const unsigned char> nodes, Kind kind, std::uint64_t keyCount, std::size_t root)
        : nodes_(nodes), kind_(kind), keyCount_(keyCount), root_(root) {}

    std::optional<Node> walk(std::string_view key) const;

    std::span<const unsigned char> nodes_;
    Kind kind_;
    std::uint64_t keyCount_;
    std::size_t root_;
};

// Inline: these run once per transition of every lookup.

inline std::optional<Node> Automaton::node(std::size_t offset) const {
    using namespace format;
    if (offset >= nodes_.size()) {
        return std::nullopt;
    }
    const unsigned char* at = nodes_.data() + offset;
    const unsigned char* end = nodes_.data() + nodes_.size();
    unsigned char flags = *at++;
    if (flags & unusedFlags) {
        return std::nullopt;
    }
    Node node;
    node.offset = offset;
    node.final = flags & finalFlag;
    node.lastNext = flags & lastNextFlag;
    if (flags & singleFlag) {
        node.count = 1;
    } else if (at < end) {
        node.count = *at++;
    } else {
        return std::nullopt;
    }
    if (node.count > static_cast<std::size_t>(end - at) || (node.lastNext && node.count == 0)) {
        return std::nullopt;
    }
    node.labels = at;
    at += node.count;
    if (kind_ == Kind::map && node.final) {
        auto value = readVarint(at, end);
        if (!value) {
            return std::nullopt;
        }
        node.value = *value;
    }
    node.deltas = at;
    return node;
}

inline std::optional<std::size_t> Automaton::target(const Node& node, unsigned index,
                                                    const unsigned char*& cursor) const {
    if (index >= node.count) {
        return std::nullopt;
    }
    if (node.lastNext && index + 1 == node.count) {
        return static_cast<std::size_t>(cursor - nodes_.data());
    }
    auto delta = format::readVarint(cursor, nodes_.data() + nodes_.size());
    if (!delta || *delta == 0 || *delta >= nodes_.size() - node.offset) {
        return std::nullopt;
    }
    return node.offset + *delta;
}

inline void Automaton::skip(const Node& node, unsigned from, unsigned to,
                            const unsigned char*& cursor) const {
    // The last transition of a node whose target follows it has no delta.
    unsigned count = to - from - (node.lastNext && to == node.count && to > from ? 1 : 0);
    const unsigned char* end = nodes_.data() + nodes_.size();
    // A delta ends at its first byte without the continuation bit: count those eight bytes at a time.
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t highBits = 0x8080808080808080u;
        while (count > 0 && end - cursor >= 8) {
            std::uint64_t word;
            std::memcpy(&word, cursor, 8);
            std::uint64_t ends = ~word & highBits;
            // One bit per ending byte, summed into the top byte (no population-count instruction needed).
            const auto inWord = static_cast<unsigned>(((ends >> 7) * 0x0101010101010101u) >> 56);
            if (inWord < count) {
                count -= inWord;
                cursor += 8;
                continue;
            }
            for (; count > 1; --count) {
                ends &= ends - 1;
            }
            cursor += std::countr_zero(ends) / 8 + 1;
            return;
        }
    }
    for (; count > 0 && cursor < end; ++cursor) {
        count -= (*cursor & 0x80) ? 0 : 1;
    }
}

} // namespace marlet::fst
