/*
 * Takes sorted keys and produces the bytes of an automaton file. insert keeps the nodes of the
 * latest key open in path_; when the next key branches off, freezeAbove closes those below the
 * branch, and freeze either reuses an equal node through written_ or has write append a new one to
 * reversed_. Until finish turns that buffer round, a node is known by the buffer size just after
 * it was written, its end.
 */
#include "wordforms/AutomatonBuilder.hpp"

#include "wordforms/AutomatonFormat.hpp"
#include "wordforms/Checksum.hpp"

#include <algorithm>

namespace marlet::fst {
namespace {

void appendLittleEndian(std::string& out, std::uint64_t value, std::size_t width) {
    unsigned char bytes[8];
    format::writeLittleEndian(bytes, value, width);
    out.append(reinterpret_cast<const char*>(bytes), width);
}

void appendVarint(std::string& out, std::uint64_t value) {
    // Runs at least once, so 0 takes one byte, as varintSize counts it; 300 becomes AC 02. write
    // relies on the two agreeing.
    do {
        unsigned char byte = value & 0x7F;
        value >>= 7;
        out.push_back(static_cast<char>(byte | (value != 0 ? 0x80 : 0)));
    } while (value != 0);
}

} // namespace

// The root exists from the start, so path_.back() is valid even before the first key.
AutomatonBuilder::AutomatonBuilder(Kind kind) : kind_(kind), path_(1) {}

bool AutomatonBuilder::insert(std::string_view key, std::uint64_t value) {
    // The count test lets the empty key in as the first key, although it equals the initial
    // previous_.
    if ((count_ > 0 && key <= previous_) || key.find('\0') != std::string_view::npos) {
        return false;
    }
    // After abc, the key abd shares 2 bytes: the root and the nodes for a and ab stay open, the
    // node behind c is frozen, and a new one is opened behind d.
    auto shared = static_cast<std::size_t>(
        std::mismatch(key.begin(), key.end(), previous_.begin(), previous_.end()).first - key.begin());
    freezeAbove(shared);
    for (char c : key.substr(shared)) {
        // The target 0 is a placeholder until freezeAbove fills in the child's end.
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
        // The deepest node goes first, since a parent's signature and deltas need the child's end.
        // The open child always belongs to the parent's last transition; the earlier ones were
        // filled before a new one was added.
        std::size_t end = freeze(path_.back());
        path_.pop_back();
        path_.back().transitions.back().second = end;
    }
}

std::size_t AutomatonBuilder::freeze(const Pending& node) {
    std::string signature;
    signature.push_back(node.final ? 1 : 0);
    // A set writes 0 here, so values passed to insert cannot keep equal nodes apart.
    appendLittleEndian(signature, kind_ == Kind::map && node.final ? node.value : 0, 8);
    // Children are already shared, so equal ends mean equal futures and comparing one level is
    // enough.
    for (auto [label, target] : node.transitions) {
        signature.push_back(static_cast<char>(label));
        appendLittleEndian(signature, target, 8);
    }
    auto [at, added] = written_.try_emplace(std::move(signature), 0);
    if (added) {
        write(node);
        // write leaves written_ alone, so the iterator is still valid. The buffer size after the
        // write is the node's end.
        at->second = reversed_.size();
    }
    return at->second;
}

// In the finished region a node written at reversed_ position p with size n starts at F - p - n, and
// one whose reversed bytes end at e starts at F - e; so a delta is p + n - e, whatever F turns out
// to be. The node's size depends on its deltas' sizes, which depend on its size: grow it until both
// agree (it only ever grows, so this ends).
void AutomatonBuilder::write(const Pending& node) {
    using namespace format;
    std::size_t position = reversed_.size();
    auto count = static_cast<unsigned>(node.transitions.size());
    // A child that ends at the current position was written last, so it will directly follow this
    // node in the finished region.
    bool lastNext = count > 0 && node.transitions.back().second == position;
    bool hasValue = kind_ == Kind::map && node.final;
    std::size_t fixed = 1 + (count == 1 ? 0 : 1) + count + (hasValue ? varintSize(node.value) : 0);
    unsigned withDelta = count - (lastNext ? 1 : 0);
    std::size_t size = fixed + withDelta;
    // With position 200 and one child ending at 75, the first guess is 3 bytes; the delta 200 + 3
    // - 75 = 128 needs two bytes, so the size becomes 4, the delta 129, and the next round changes
    // nothing.
    for (std::size_t grown = 0; grown != size;) {
        grown = size;
        size = fixed;
        for (unsigned i = 0; i < withDelta; ++i) {
            size += varintSize(position + grown - node.transitions[i].second);
        }
    }
    std::string bytes;
    unsigned char flags =
        (node.final ? finalFlag : 0) | (count == 1 ? singleFlag : 0) | (lastNext ? lastNextFlag : 0);
    bytes.push_back(static_cast<char>(flags));
    if (count != 1) {
        bytes.push_back(static_cast<char>(count));
    }
    for (auto [label, target] : node.transitions) {
        bytes.push_back(static_cast<char>(label));
    }
    if (hasValue) {
        appendVarint(bytes, node.value);
    }
    for (unsigned i = 0; i < withDelta; ++i) {
        appendVarint(bytes, position + size - node.transitions[i].second);
    }
    // Stored backwards, so that reversing the whole buffer in finish makes each node read forwards
    // again.
    reversed_.append(bytes.rbegin(), bytes.rend());
}

std::string AutomatonBuilder::finish() {
    using namespace format;
    freezeAbove(0);
    // The root's longest remaining key is longer than any other node's, so it matches none written
    // before, is written last and gets offset 0.
    std::size_t rootEnd = freeze(path_[0]);
    std::string file(headerSize, '\0');
    auto* header = reinterpret_cast<unsigned char*>(file.data());
    std::copy(magic.begin(), magic.end(), header + magicOffset);
    writeLittleEndian(header + versionOffset, version, 4);
    writeLittleEndian(header + kindOffset, static_cast<std::uint32_t>(kind_), 4);
    writeLittleEndian(header + keyCountOffset, count_, 8);
    writeLittleEndian(header + rootOffset, reversed_.size() - rootEnd, 8);
    writeLittleEndian(header + nodesSizeOffset, reversed_.size(), 8);
    file.append(reversed_.rbegin(), reversed_.rend());
    auto bytes = std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size());
    // The checksum comes last because it is taken over the filled-in file. The data pointer is
    // fetched again, as the append may have moved the string and left header dangling.
    writeLittleEndian(reinterpret_cast<unsigned char*>(file.data()) + checksumOffset, fileChecksum(bytes), 8);
    return file;
}

} // namespace marlet::fst
