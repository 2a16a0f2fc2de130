/*
 * Decodes a weights file held in memory into named float tensors. The header is read once, then
 * tensor records are read back to back until the bytes end exactly, and the first broken rule ends
 * the parse with no result. All reading goes through one Reader whose position the helpers share
 * and move forward, so they must run in the order the file is laid out. Numbers are put together
 * byte by byte, so the result does not depend on the host's byte order.
 */
#include "dictation/SileroVADFile.hpp"

#include "platform/foundation/Text.hpp"

#include <bit>
#include <cmath>
#include <cstring>

namespace marlet {
namespace {

constexpr std::uint32_t headerValuesBeforeLayers = 5;
constexpr std::uint32_t headerValuesAfterLayers = 4;
constexpr std::uint32_t maxHeaderText = 0x80000000u;

// Little-endian reads that never pass the end of the bytes.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t left() const { return bytes_.size() - position_; }
    bool atEnd() const { return position_ == bytes_.size(); }

    std::optional<std::uint32_t> u32() {
        if (left() < 4) {
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + position_);
        position_ += 4;
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }

    // Compares with what is left instead of adding to the position, since such a sum could wrap
    // for a huge count. The view points into the parsed bytes, and a failed call leaves the
    // position where it was.
    std::optional<std::string_view> take(std::uint64_t count) {
        if (left() < count) {
            return std::nullopt;
        }
        auto out = bytes_.substr(position_, count);
        position_ += count;
        return out;
    }

    bool skip(std::uint64_t count) { return take(count).has_value(); }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

bool readHeader(Reader& in, SileroVADFile& file) {
    const auto magic = in.u32();
    const auto textLength = in.u32();
    // A failed read gives an empty optional, which equals no number, so a file cut short fails
    // these comparisons too. The skips move the reader, so the order of the conditions is the
    // layout of the header.
    if (magic != SileroVADFile::magic || !textLength || *textLength >= maxHeaderText ||
        !in.skip(*textLength) || !in.skip(4 * headerValuesBeforeLayers) ||
        in.u32() != SileroVADFile::layerCount) {
        return false;
    }
    for (std::size_t i = 0; i < file.layers.size(); ++i) {
        const auto inChannels = in.u32();
        const auto outChannels = in.u32();
        const auto kernel = in.u32();
        if (!inChannels || !outChannels || kernel != SileroVADFile::kernelSize) {
            return false;
        }
        // Each layer reads what the one before wrote; a table that does not chain is refused here,
        // before any tensor is read.
        if (i > 0 && *inChannels != file.layers[i - 1].outChannels) {
            return false;
        }
        file.layers[i] = {*inChannels, *outChannels};
    }
    return in.skip(4 * headerValuesAfterLayers);
}

// No dimensions give 1, the single-element case. The check is needed because four dimensions near
// 2^31 multiply to far more than 64 bits hold.
std::optional<std::uint64_t> elementCount(const std::vector<std::uint32_t>& dimensions) {
    std::uint64_t count = 1;
    for (std::uint32_t d : dimensions) {
        if (__builtin_mul_overflow(count, std::uint64_t{d}, &count)) {
            return std::nullopt;
        }
    }
    return count;
}

std::vector<float> elements(std::string_view bytes, SileroVADFile::ElementType type) {
    const bool half = type == SileroVADFile::ElementType::f16;
    std::vector<float> out(bytes.size() / (half ? 2 : 4));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (half) {
            out[i] = SileroVADFile::halfToFloat(static_cast<std::uint16_t>(p[2 * i] | p[2 * i + 1] << 8));
        } else {
            const std::uint32_t bits = std::uint32_t{p[4 * i]} | std::uint32_t{p[4 * i + 1]} << 8 |
                                       std::uint32_t{p[4 * i + 2]} << 16 | std::uint32_t{p[4 * i + 3]} << 24;
            out[i] = std::bit_cast<float>(bits);
        }
    }
    return out;
}

bool readTensor(Reader& in, SileroVADFile& file) {
    const auto dimensionCount = in.u32();
    const auto nameLength = in.u32();
    const auto type = in.u32();
    if (!dimensionCount || !nameLength || !type || *dimensionCount > SileroVADFile::maxDimensions ||
        *type > 1) {
        return false;
    }
    SileroVADFile::Tensor tensor;
    for (std::uint32_t i = 0; i < *dimensionCount; ++i) {
        const auto d = in.u32();
        // The signed view refuses zero and everything from 0x80000000 up in one test.
        if (!d || static_cast<std::int32_t>(*d) < 1) {
            return false;
        }
        tensor.dimensions.push_back(*d);
    }
    const auto name = in.take(*nameLength);
    if (!name || !platform::Text::isValidUtf8(*name)) {
        return false;
    }
    const auto count = elementCount(tensor.dimensions);
    const std::uint64_t width = *type == 0 ? 4 : 2;
    std::uint64_t size = 0;
    // Must come before the values are read: it bounds the allocation by the bytes present and
    // makes the unchecked take below succeed. Dimensions 3, 128 and 2 at two bytes each give 768
    // elements and 1536 bytes.
    if (!count || __builtin_mul_overflow(*count, width, &size) || size > in.left()) {
        return false;
    }
    tensor.values = elements(*in.take(size), static_cast<SileroVADFile::ElementType>(*type));
    file.tensors.insert_or_assign(std::string(*name), std::move(tensor));
    return true;
}

} // namespace

std::optional<SileroVADFile> SileroVADFile::parse(std::string_view bytes) {
    Reader in(bytes);
    SileroVADFile file;
    if (!readHeader(in, file)) {
        return std::nullopt;
    }
    // Leftover bytes count as the start of another tensor, so even one stray byte at the end
    // refuses the whole file.
    while (!in.atEnd()) {
        if (!readTensor(in, file)) {
            return std::nullopt;
        }
    }
    return file;
}

float SileroVADFile::halfToFloat(std::uint16_t half) {
    const std::uint32_t sign = std::uint32_t{half & 0x8000u} << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1F;
    const std::uint32_t mantissa = half & 0x3FF;
    if (exponent == 0) {
        // Zero and subnormals: mantissa × 2^-24 is exact in a float.
        const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
        // Negating keeps the sign of zero, so 0x8000 becomes -0.0.
        return sign ? -magnitude : magnitude;
    }
    if (exponent == 0x1F) {
        return std::bit_cast<float>(sign | 0x7F800000u |
                                    mantissa << 13); // infinities, NaNs with their payload
    }
    // The exponent bias goes from 15 to 127, hence 112, and the mantissa from 10 to 23 bits, hence
    // the shift by 13. 0xC100 has the sign set, exponent 16 and mantissa 256, which gives -2 ×
    // 1.25 = -2.5.
    return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
}

} // namespace marlet
