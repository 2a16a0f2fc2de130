#pragma once

#include <cstdint>
#include <span>

namespace marlet::fst {

// The digest stored in an automaton file's header: every byte of the file except the stored
// digest itself. Each 8-byte word passes an injective multiply-rotate step of one of four lanes, so
// any damage confined to one word (a flipped bit, a changed byte) always changes the digest; wider
// damage goes unnoticed with odds of 2^-64. It runs at memory speed, so open can afford it.
std::uint64_t fileChecksum(std::span<const unsigned char> file);

} // namespace marlet::fst
