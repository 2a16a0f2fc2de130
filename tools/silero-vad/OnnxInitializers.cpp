/*
 * Walks the protobuf bytes of an ONNX model and collects its float tensors. Message cuts a byte
 * range into fields, forEachField hands them to a callback, and the walk nests: model to graph,
 * graph to initializer, initializer to a tensor. Fields are views into the caller's bytes until
 * readTensor copies out the name and the data. Errors travel up as std::unexpected, and the first
 * one ends the whole read, so tensors already gathered are not returned.
 */
#include "OnnxInitializers.hpp"

#include <bit>
#include <cstring>
#include <optional>

namespace marlet::silero {
namespace {

// Field numbers of the ONNX protobuf messages read here.
constexpr std::uint32_t modelGraph = 7;
constexpr std::uint32_t graphInitializer = 5;
constexpr std::uint32_t tensorDims = 1;
constexpr std::uint32_t tensorDataType = 2;
constexpr std::uint32_t tensorFloatData = 4;
constexpr std::uint32_t tensorName = 8;
constexpr std::uint32_t tensorRawData = 9;
constexpr std::uint32_t tensorExternalData = 13;
// A tensor that states no data type keeps type 0 in readTensor and is passed over like other
// non-float ones.
constexpr std::uint64_t floatType = 1;

// The low three bits of a field key; the bits above are the field number. Key 0x3A is 58: 58 >> 3
// is 7 and 58 & 7 is 2, so field 7 holding bytes, which is how the graph is looked for. Values not
// listed here are refused by next().
enum class Wire : std::uint32_t { varint = 0, fixed64 = 1, bytes = 2, fixed32 = 5 };

// The wire type decides which of `varint` and `bytes` is filled; the other keeps its default.
// `bytes` points into the message's buffer and is valid only as long as that is.
struct Field {
    std::uint32_t number = 0;
    Wire wire = Wire::varint;
    std::uint64_t varint = 0; // varint fields
    std::string_view bytes;   // length-delimited and fixed-width fields
};

// The fields of one protobuf message in order; a malformed message stops with an error.
class Message {
public:
    explicit Message(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ == bytes_.size(); }

    // Call only while atEnd() is false: at the end there is no key to read, and the result is an
    // error rather than an end mark.
    std::expected<Field, std::string> next() {
        const auto key = varint();
        if (!key) {
            return std::unexpected("truncated field key");
        }
        Field field;
        field.number = static_cast<std::uint32_t>(*key >> 3);
        field.wire = static_cast<Wire>(*key & 7);
        switch (field.wire) {
        case Wire::varint:
            if (auto value = varint()) {
                field.varint = *value;
                return field;
            }
            return std::unexpected("truncated varint");
        case Wire::fixed64:
            return fixed(field, 8);
        case Wire::fixed32:
            return fixed(field, 4);
        case Wire::bytes:
            // The length comes from the input, so it is compared with what is left; adding it to
            // the position could overflow. `position_` never passes the size, so the subtraction
            // cannot wrap.
            if (auto length = varint(); length && *length <= bytes_.size() - position_) {
                return fixed(field, *length);
            }
            return std::unexpected("length-delimited field runs past its message");
        }
        return std::unexpected("unsupported wire type " + std::to_string(*key & 7));
    }

    // Seven bits per byte, lowest group first, the top bit meaning that more follow. Bytes AC 02
    // give 44 | 2 << 7 = 300. Returns none when the bytes run out or a tenth byte still asks for
    // more.
    std::optional<std::uint64_t> varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64 && position_ < bytes_.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(bytes_[position_++]);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }

private:
    std::expected<Field, std::string> fixed(Field field, std::uint64_t size) {
        if (size > bytes_.size() - position_) {
            return std::unexpected("truncated field");
        }
        field.bytes = bytes_.substr(position_, size);
        position_ += size;
        return field;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Calls `each` for every field of `bytes`; stops at the first error.
template <class Each> std::expected<void, std::string> forEachField(std::string_view bytes, Each each) {
    // An empty range has no fields and succeeds without a call to `each`.
    Message message(bytes);
    while (!message.atEnd()) {
        auto field = message.next();
        if (!field) {
            return std::unexpected(field.error());
        }
        if (auto done = each(*field); !done) {
            return done;
        }
    }
    return {};
}

std::vector<float> littleEndianFloats(std::string_view bytes) {
    std::vector<float> out(bytes.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint32_t bits = 0;
        for (int b = 3; b >= 0; --b) {
            // Builds the number from the highest byte down, so the result does not depend on the
            // host's byte order. Bytes 00 00 80 3F become 0x3F800000, which is 1.0.
            bits = bits << 8 | static_cast<unsigned char>(bytes[4 * i + b]);
        }
        out[i] = std::bit_cast<float>(bits);
    }
    return out;
}

// A repeated integer field can come as one varint per field or packed into one bytes field, and
// both forms append in order. Packed bytes 02 03 add the dimensions 2 and 3.
std::expected<void, std::string> readDimensions(const Field& field, std::vector<std::int64_t>& dimensions) {
    if (field.wire == Wire::varint) {
        dimensions.push_back(static_cast<std::int64_t>(field.varint));
        return {};
    }
    Message packed(field.bytes);
    while (!packed.atEnd()) {
        const auto value = packed.varint();
        if (!value) {
            return std::unexpected("truncated packed dimensions");
        }
        dimensions.push_back(static_cast<std::int64_t>(*value));
    }
    return {};
}

// One TensorProto; none when it is not a float tensor.
std::expected<std::optional<OnnxTensor>, std::string> readTensor(std::string_view bytes) {
    OnnxTensor tensor;
    std::uint64_t type = 0;
    bool external = false;
    std::string data;
    // Protobuf fields may come in any order, so this pass only gathers; type, storage and size are
    // checked once it is over.
    auto read = forEachField(bytes, [&](const Field& field) -> std::expected<void, std::string> {
        switch (field.number) {
        case tensorDims:
            return readDimensions(field, tensor.dimensions);
        case tensorDataType:
            type = field.varint;
            break;
        case tensorName:
            tensor.name = field.bytes;
            break;
        case tensorRawData:
        case tensorFloatData:
            // Appending also covers unpacked float_data, where each float is a fixed32 field of
            // its own and adds four bytes.
            data += field.bytes; // float_data is packed 32-bit floats, the same bytes as raw_data
            break;
        case tensorExternalData:
            external = true;
            break;
        }
        return {};
    });
    if (!read) {
        return std::unexpected(read.error());
    }
    // Comes before the external check, so a non-float tensor with outside data is skipped instead
    // of failing the read.
    if (type != floatType) {
        return std::optional<OnnxTensor>{};
    }
    if (external) {
        return std::unexpected("initializer " + tensor.name + " keeps its data in another file");
    }
    // Starting at 1 makes a tensor without dimensions a scalar of one float. Dimensions 2 and 3
    // ask for 6 floats, so 24 bytes; a zero dimension asks for none.
    std::uint64_t count = 1;
    for (auto d : tensor.dimensions) {
        count *= static_cast<std::uint64_t>(d);
    }
    if (data.size() != count * 4) {
        return std::unexpected("initializer " + tensor.name + " holds " + std::to_string(data.size()) +
                               " bytes for " + std::to_string(count) + " floats");
    }
    tensor.values = littleEndianFloats(data);
    return tensor;
}

} // namespace

std::expected<std::vector<OnnxTensor>, std::string> readOnnxInitializers(std::string_view model) {
    std::vector<OnnxTensor> tensors;
    bool sawGraph = false;
    auto read = forEachField(model, [&](const Field& field) -> std::expected<void, std::string> {
        if (field.number != modelGraph || field.wire != Wire::bytes) {
            return {};
        }
        sawGraph = true;
        return forEachField(field.bytes, [&](const Field& graph) -> std::expected<void, std::string> {
            if (graph.number != graphInitializer || graph.wire != Wire::bytes) {
                return {};
            }
            auto tensor = readTensor(graph.bytes);
            if (!tensor) {
                return std::unexpected(tensor.error());
            }
            // Two layers: the outer expected carried an error, handled above; an empty optional
            // inside it is a tensor of another type.
            if (*tensor) {
                tensors.push_back(std::move(**tensor));
            }
            return {};
        });
    });
    if (!read) {
        return std::unexpected("not an ONNX model: " + read.error());
    }
    // Empty input, or fields without a graph among them, parses without error, so this has to be
    // asked separately. A graph without float initializers is accepted and gives an empty list.
    if (!sawGraph) {
        return std::unexpected("not an ONNX model: no graph");
    }
    return tensors;
}

} // namespace marlet::silero
