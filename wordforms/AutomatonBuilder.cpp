#include "wordforms/AutomatonBuilder.hpp"

#include "wordforms/AutomatonFormat.hpp"
#include "wordforms/Checksum.hpp"

#include <algorithm>
#include <bit>

namespace marlet::fst {
namespace {

void appendLittleEndian(std::string& out, std::uint64_t value, std::size_t width) {
    unsigned char bytes[8];
    format::writeLittleEndian(bytes, value, width);
    out.append(reinterpret_cast<const char*>(bytes), width);
}

unsigned widthOf(std::uint64_t value) {
    return std::max(1u, static_cast<unsigned>((std::bit_width(value) + 7) / 8));
}

} // namespace

AutomatonBuilder::AutomatonBuilder(Kind kind) : kind_(kind), path_(1) {}

bool AutomatonBuilder::insert(std::string_view key, std::uint64_t value) {
    if ((count_ > 0 && key <= previous_) || key.find('\0') != std::string_view::npos) {
        return false;
    }
    auto shared = static_cast<std::size_t>(
        std::mismatch(key.begin(), key.end(), previous_.begin(), previous_.end()).first - key.begin());
    freezeAbove(shared);
    for (char c : key.substr(shared)) {
        path_.back().transitions.push_back({static_cast<unsigned char>(c), 0});
        path_.emplace_back();
    }
    path_.back().final = true;
    path_.back().value = value;
    previous_ = key;
    ++count_;
    return true;
}

void AutomatonBuilder::freezeAbove(std::size_t depth) {
    while (path_.size() > depth + 1) {
        std::size_t offset = freeze(path_.back());
        path_.pop_back();
        path_.back().transitions.back().second = offset;
    }
}

std::size_t AutomatonBuilder::freeze(const Pending& node) {
    std::string signature;
    signature.push_back(node.final ? 1 : 0);
    appendLittleEndian(signature, kind_ == Kind::map && node.final ? node.value : 0, 8);
    for (auto [label, target] : node.transitions) {
        signature.push_back(static_cast<char>(label));
        appendLittleEndian(signature, target, 8);
    }
    auto [at, added] = written_.try_emplace(std::move(signature), nodes_.size());
    if (added) {
        write(node);
    }
    return at->second;
}

void AutomatonBuilder::write(const Pending& node) {
    using namespace format;
    std::size_t offset = nodes_.size();
    std::uint64_t farthest = 1;
    for (auto [label, target] : node.transitions) {
        farthest = std::max<std::uint64_t>(farthest, offset - target);
    }
    unsigned width = widthOf(farthest);
    auto count = static_cast<unsigned>(node.transitions.size());
    unsigned char flags = static_cast<unsigned char>((width - 1) << widthShift);
    flags |= node.final ? finalFlag : 0;
    flags |= count == 1 ? singleFlag : 0;
    nodes_.push_back(static_cast<char>(flags));
    if (count != 1) {
        nodes_.push_back(static_cast<char>(count));
    }
    for (auto [label, target] : node.transitions) {
        nodes_.push_back(static_cast<char>(label));
    }
    for (auto [label, target] : node.transitions) {
        appendLittleEndian(nodes_, offset - target, width);
    }
    if (kind_ == Kind::map && node.final) {
        std::uint64_t value = node.value;
        do {
            unsigned char byte = value & 0x7F;
            value >>= 7;
            nodes_.push_back(static_cast<char>(byte | (value != 0 ? 0x80 : 0)));
        } while (value != 0);
    }
}

std::string AutomatonBuilder::finish() {
    using namespace format;
    freezeAbove(0);
    std::size_t root = freeze(path_[0]);
    std::string file(headerSize, '\0');
    auto* header = reinterpret_cast<unsigned char*>(file.data());
    std::copy(magic.begin(), magic.end(), header + magicOffset);
    writeLittleEndian(header + versionOffset, version, 4);
    writeLittleEndian(header + kindOffset, static_cast<std::uint32_t>(kind_), 4);
    writeLittleEndian(header + keyCountOffset, count_, 8);
    writeLittleEndian(header + rootOffset, root, 8);
    writeLittleEndian(header + nodesSizeOffset, nodes_.size(), 8);
    file += nodes_;
    auto bytes = std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size());
    writeLittleEndian(reinterpret_cast<unsigned char*>(file.data()) + checksumOffset, fileChecksum(bytes), 8);
    return file;
}

} // namespace marlet::fst
