/*
 * Checks a byte region once in validate, then answers lookups by following a key through its
 * nodes. contains and get both rest on walk, which for each key byte finds the label's index,
 * resolves that transition to an offset and reads the node there. A failed read at any step ends
 * the lookup as a miss.
 */
#include "wordforms/Automaton.hpp"

#include "wordforms/AutomatonFormat.hpp"
#include "wordforms/Checksum.hpp"

#include <algorithm>
#include <cstring>

namespace marlet::fst {

std::string_view describe(Defect defect) {
    switch (defect) {
    case Defect::tooShort:
        return "file too short for an automaton";
    case Defect::notAutomaton:
        return "not an automaton file";
    case Defect::unsupportedVersion:
        return "unsupported automaton version";
    case Defect::wrongKind:
        return "automaton of another kind";
    case Defect::sizeMismatch:
        return "automaton size does not match the file";
    case Defect::badRoot:
        return "automaton root out of range";
    case Defect::checksumMismatch:
        return "automaton checksum mismatch";
    }
    // Reached only by a value that is none of the enumerators.
    return "damaged automaton";
}

std::optional<unsigned> Node::find(unsigned char label) const {
    const void* hit = std::memchr(labels, label, count);
    if (hit == nullptr) {
        return std::nullopt;
    }
    // A label's place among the labels is also the index of its transition, which is what target
    // expects.
    return static_cast<unsigned>(static_cast<const unsigned char*>(hit) - labels);
}

std::variant<Automaton, Defect> Automaton::validate(std::span<const unsigned char> bytes, Kind kind) {
    using namespace format;
    // Must come first: the header reads below rely on these bytes, and the subtraction in the size
    // check cannot wrap.
    if (bytes.size() < headerSize) {
        return Defect::tooShort;
    }
    if (!std::equal(magic.begin(), magic.end(), bytes.begin())) {
        return Defect::notAutomaton;
    }
    const unsigned char* header = bytes.data();
    if (readLittleEndian(header + versionOffset, 4) != version) {
        return Defect::unsupportedVersion;
    }
    if (readLittleEndian(header + kindOffset, 4) != static_cast<std::uint32_t>(kind)) {
        return Defect::wrongKind;
    }
    if (readLittleEndian(header + nodesSizeOffset, 8) != bytes.size() - headerSize) {
        return Defect::sizeMismatch;
    }
    if (readLittleEndian(header + checksumOffset, 8) != fileChecksum(bytes)) {
        return Defect::checksumMismatch;
    }
    // The root stays 0 for now, because node needs an automaton to read from; it uses only the
    // region and the kind, so the real root can be tested before it is stored.
    Automaton automaton(bytes.subspan(headerSize), kind, readLittleEndian(header + keyCountOffset, 8), 0);
    std::uint64_t root = readLittleEndian(header + rootOffset, 8);
    if (root >= automaton.nodes_.size() || !automaton.node(root)) {
        return Defect::badRoot;
    }
    automaton.root_ = root;
    return automaton;
}

std::optional<std::size_t> Automaton::target(const Node& node, unsigned index) const {
    const unsigned char* cursor = node.deltas;
    const unsigned char* end = nodes_.data() + nodes_.size();
    // Deltas vary in length, so the earlier ones must be read to find this one. With three
    // transitions and lastNext set, index 2 reads both stored deltas and leaves the cursor at the
    // node's end, where the target begins.
    for (unsigned skipped = 0; skipped < index && skipped < node.count; ++skipped) {
        if (!format::readVarint(cursor, end)) {
            return std::nullopt;
        }
    }
    return target(node, index, cursor);
}

std::optional<Node> Automaton::walk(std::string_view key) const {
    // An empty key never enters the loop and ends at the root, so it is contained when the root is
    // final.
    std::optional<Node> at = root();
    for (char c : key) {
        if (!at) {
            return std::nullopt;
        }
        auto index = at->find(static_cast<unsigned char>(c));
        auto next = index ? target(*at, *index) : std::nullopt;
        if (!next) {
            return std::nullopt;
        }
        at = node(*next);
    }
    return at;
}

bool Automaton::contains(std::string_view key) const {
    auto end = walk(key);
    return end && end->final;
}

std::optional<std::uint64_t> Automaton::get(std::string_view key) const {
    auto end = walk(key);
    // In a set a node's value stays 0, so without the kind test a set's key would appear to map to
    // 0.
    if (kind_ != Kind::map || !end || !end->final) {
        return std::nullopt;
    }
    return end->value;
}

} // namespace marlet::fst
