#include "wordforms/Checksum.hpp"

#include "wordforms/AutomatonFormat.hpp"

#include <bit>
#include <cstring>

namespace marlet::fst {
namespace {

static_assert(std::endian::native == std::endian::little, "words are read in file byte order");

constexpr std::uint64_t prime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t prime3 = 0x165667B19E3779F9ULL;

std::uint64_t avalanche(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ULL;
    x ^= x >> 33;
    return x;
}

// Injective in `word` for a given lane, and a bijection of the lane for a given word.
std::uint64_t step(std::uint64_t lane, std::uint64_t word) {
    return std::rotl(lane ^ (word * prime2), 29) * prime1;
}

std::uint64_t digest(std::span<const unsigned char> bytes, std::uint64_t seed) {
    std::uint64_t lanes[4] = {seed + prime1, seed ^ prime2, seed + prime3, seed - prime1};
    const unsigned char* p = bytes.data();
    std::size_t left = bytes.size();
    std::uint64_t word = 0;
    for (; left >= 32; left -= 32, p += 32) {
        for (std::size_t i = 0; i < 4; ++i) {
            std::memcpy(&word, p + 8 * i, 8);
            lanes[i] = step(lanes[i], word);
        }
    }
    std::size_t k = 0;
    for (; left >= 8; left -= 8, p += 8, ++k) {
        std::memcpy(&word, p, 8);
        lanes[k] = step(lanes[k], word);
    }
    if (left > 0) {
        word = format::readLittleEndian(p, left) | (std::uint64_t{left} << 56);
        lanes[k] = step(lanes[k], word);
    }
    std::uint64_t h = bytes.size() * prime3;
    for (auto lane : lanes) {
        h = std::rotl(h ^ avalanche(lane), 27) * prime1;
    }
    return avalanche(h);
}

} // namespace

std::uint64_t fileChecksum(std::span<const unsigned char> file) {
    if (file.size() < format::headerSize) {
        return digest(file, 0);
    }
    std::uint64_t header = digest(file.first(format::checksumOffset), 0);
    return digest(file.subspan(format::headerSize), header);
}

} // namespace marlet::fst
