#pragma once

#include "wordforms/Automaton.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace marlet::fst {

// Builds the minimal acyclic automaton of keys given in ascending order, writing each node as soon
// as no later key can change it and sharing every node whose future is the same as one written
// before (the incremental construction for sorted input). Nodes are written children first into a
// reversed buffer, so the finished file has each node before its children, and a node's last child
// is often the very next node, which costs no delta.
class AutomatonBuilder {
public:
    explicit AutomatonBuilder(Kind kind);

    // Keys must come in strictly ascending byte order and hold no NUL byte; any other key is
    // refused and changes nothing. Sets ignore the value.
    bool insert(std::string_view key, std::uint64_t value = 0);

    std::uint64_t count() const { return count_; }

    // The complete file. The builder is spent afterwards.
    std::string finish();

private:
    struct Pending {
        bool final = false;
        std::uint64_t value = 0;
        std::vector<std::pair<unsigned char, std::size_t>> transitions; // label, target's written end
    };

    void freezeAbove(std::size_t depth);
    std::size_t freeze(const Pending& node);
    void write(const Pending& node);

    Kind kind_;
    std::vector<Pending> path_; // the nodes of the last key not yet written; path_[0] is the root
    std::string previous_;
    std::uint64_t count_ = 0;
    std::string reversed_;                                 // the node region, back to front
    std::unordered_map<std::string, std::size_t> written_; // node signature -> its end in reversed_
};

} // namespace marlet::fst
