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
    return "damaged automaton";
}

std::optional<std::size_t> Node::target(unsigned index) const {
    if (index >= count) {
        return std::nullopt;
    }
    std::uint64_t delta = format::readLittleEndian(deltas + std::size_t{index} * width, width);
    if (delta == 0 || delta > offset) {
        return std::nullopt;
    }
    return offset - delta;
}

std::optional<unsigned> Node::find(unsigned char label) const {
    const void* hit = std::memchr(labels, label, count);
    if (hit == nullptr) {
        return std::nullopt;
    }
    return static_cast<unsigned>(static_cast<const unsigned char*>(hit) - labels);
}

std::variant<Automaton, Defect> Automaton::validate(std::span<const unsigned char> bytes, Kind kind) {
    using namespace format;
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
    Automaton automaton(bytes.subspan(headerSize), kind, readLittleEndian(header + keyCountOffset, 8), 0);
    std::uint64_t root = readLittleEndian(header + rootOffset, 8);
    if (root >= automaton.nodes_.size() || !automaton.node(root)) {
        return Defect::badRoot;
    }
    automaton.root_ = root;
    return automaton;
}

std::optional<Node> Automaton::node(std::size_t offset) const {
    using namespace format;
    if (offset >= nodes_.size()) {
        return std::nullopt;
    }
    const unsigned char* bytes = nodes_.data();
    std::size_t size = nodes_.size();
    unsigned char flags = bytes[offset];
    if (flags & unusedFlags) {
        return std::nullopt;
    }
    Node node;
    node.offset = offset;
    node.final = flags & finalFlag;
    node.width = ((flags & widthMask) >> widthShift) + 1;
    std::size_t at = offset + 1;
    if (flags & singleFlag) {
        node.count = 1;
    } else {
        if (at >= size) {
            return std::nullopt;
        }
        node.count = bytes[at++];
    }
    std::size_t body = std::size_t{node.count} * (1 + node.width);
    if (body > size - at) {
        return std::nullopt;
    }
    node.labels = bytes + at;
    node.deltas = node.labels + node.count;
    at += body;
    if (kind_ == Kind::map && node.final) {
        // LEB128, at most ten bytes for 64 bits.
        for (unsigned shift = 0;; shift += 7) {
            if (at >= size || shift > 63) {
                return std::nullopt;
            }
            unsigned char byte = bytes[at++];
            node.value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (!(byte & 0x80)) {
                break;
            }
        }
    }
    return node;
}

std::optional<Node> Automaton::walk(std::string_view key) const {
    std::optional<Node> at = root();
    for (char c : key) {
        if (!at) {
            return std::nullopt;
        }
        auto index = at->find(static_cast<unsigned char>(c));
        auto target = index ? at->target(*index) : std::nullopt;
        if (!target) {
            return std::nullopt;
        }
        at = node(*target);
    }
    return at;
}

bool Automaton::contains(std::string_view key) const {
    auto end = walk(key);
    return end && end->final;
}

std::optional<std::uint64_t> Automaton::get(std::string_view key) const {
    auto end = walk(key);
    if (kind_ != Kind::map || !end || !end->final) {
        return std::nullopt;
    }
    return end->value;
}

} // namespace marlet::fst
