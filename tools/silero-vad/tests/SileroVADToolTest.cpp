/*
 * Checks the ONNX reader, the conversion and the tone design. Small helpers encode protobuf fields
 * as strings, and the first test nests them into a whole model for the reader. The second converts
 * tensors built from the converter's own shape table and loads the result through the app's
 * loader; the third compares the design with a committed file. The tests share no state.
 */
#include "OnnxInitializers.hpp"
#include "SileroConversion.hpp"
#include "ToneVADDesign.hpp"
#include "dictation/SileroVAD.hpp"
#include "platform/foundation/Files.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/TempFolder.hpp"

#include <bit>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet::silero {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Protobuf encoding, enough to build small models.
std::string varint(std::uint64_t value) {
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    // The loop body runs before the test so that 0 still gives one byte.
    std::string out;
    do {
        out.push_back(static_cast<char>((value & 0x7F) | (value >= 0x80 ? 0x80 : 0)));
        value >>= 7;
    } while (value != 0);
    return out;
}
std::string key(int field, int wire) {
    // The shift binds tighter than the |, so field 7 with wire type 2 gives 58, a single byte.
    return varint(static_cast<std::uint64_t>(field) << 3 | wire);
}
std::string bytesField(int field, const std::string& bytes) {
    // Strings, packed numbers and nested messages share this length-prefixed form, which is how a
    // tensor goes into a graph and a graph into a model.
    return key(field, 2) + varint(bytes.size()) + bytes;
}
std::string varintField(int field, std::uint64_t value) {
    return key(field, 0) + varint(value);
}
std::string floats(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first whatever the host's order: 1.0f, 0x3F800000, becomes 00 00 80 3F.
            out.push_back(static_cast<char>(bits >> (8 * i)));
        }
    }
    return out;
}

TEST(SileroVADToolTest, ReadsTheFloatInitializersOfTheMainGraph) {
    const std::string packedDims = bytesField(1, varint(2) + varint(3));
    const std::string rawTensor =
        packedDims + varintField(2, 1) + bytesField(8, "model.a") + bytesField(9, floats({1, 2, 3, 4, 5, 6}));
    // The other encoding of the same message: dimensions as a plain varint instead of a packed
    // list, and values in the float field 4 instead of the raw bytes of field 9.
    const std::string floatDataTensor = varintField(1, 2) + varintField(2, 1) + bytesField(8, "b") +
                                        bytesField(4, floats({-1.5f, 300000.0f}));
    // Data type 7 is INT64 in ONNX, so the reader must leave this tensor out of its result.
    const std::string int64Tensor =
        varintField(1, 1) + varintField(2, 7) + bytesField(8, "c") + bytesField(9, std::string(8, '\0'));
    const std::string node = bytesField(4, "Conv") + bytesField(1, "x");
    // The node, the name and the integer tensor stand between the float tensors, so the reader has
    // to step over them and carry on.
    const std::string graph = bytesField(1, node) + bytesField(5, rawTensor) + bytesField(5, int64Tensor) +
                              bytesField(2, "main") + bytesField(5, floatDataTensor);
    // The model ends in a fixed 32-bit field to be skipped. The explicit length 4 keeps the zero
    // bytes, at which a plain literal would end.
    const std::string model =
        varintField(1, 8) + bytesField(7, graph) + key(3, 5) + std::string("\1\0\0\0", 4);

    const auto tensors = readOnnxInitializers(model);
    ASSERT_TRUE(tensors) << tensors.error();
    ASSERT_EQ(tensors->size(), 2u);
    EXPECT_EQ((*tensors)[0].name, "model.a");
    EXPECT_THAT((*tensors)[0].dimensions, ElementsAre(2, 3));
    EXPECT_THAT((*tensors)[0].values, ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_EQ((*tensors)[1].name, "b");
    EXPECT_THAT((*tensors)[1].values, ElementsAre(-1.5f, 300000.0f));

    // The last field takes 5 bytes, so cutting 10 also takes 5 from the graph, whose length prefix
    // then promises more than is left.
    EXPECT_FALSE(readOnnxInitializers(model.substr(0, model.size() - 10)));
    const std::string shortData = bytesField(1, varint(3)) + varintField(2, 1) + bytesField(9, floats({1}));
    const auto refused = readOnnxInitializers(bytesField(7, bytesField(5, shortData)));
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr("4 bytes for 3 floats"));
}

// Initializers of the network's shapes whose values count up, so misplaced bytes would show.
std::vector<OnnxTensor> countingInitializers() {
    std::vector<OnnxTensor> out;
    for (const auto& [name, shape] : sileroTensorShapes()) {
        std::size_t count = 1;
        for (auto d : shape) {
            count *= d;
        }
        std::vector<float> values(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The values repeat every 1000 elements: element 1234 holds 0.234.
            values[i] = static_cast<float>(i % 1000) / 1000.0f;
        }
        out.push_back({"model." + name, shape, values});
    }
    return out;
}

TEST(SileroVADToolTest, ConvertedWeightsLoadInTheAppWithTheirBytesInPlace) {
    auto initializers = countingInitializers();
    const auto weights = convertSilero(initializers);
    ASSERT_TRUE(weights) << weights.error();
    // Positions in the converted list are those of sileroTensorShapes(): 13 and 14 are the
    // decoder's kernel and bias, 9 the 512 × 128 input weights.
    const auto& kernel = (*weights).tensors[13];
    EXPECT_EQ(kernel.name, "_model.decoder.decoder.2.weight");
    EXPECT_THAT(kernel.dimensions, ElementsAre(128));
    EXPECT_TRUE((*weights).tensors[14].dimensions.empty());
    EXPECT_THAT((*weights).tensors[0].dimensions, ElementsAre(3, 129, 128));
    EXPECT_EQ((*weights).tensors[9].values, initializers[9].values);

    marlet::testing::TempFolder folder;
    const auto path = folder.write("converted.bin", weights->bytes());
    EXPECT_TRUE(SileroVAD::load(path));

    // Only the shape changes, not the values, so the refusal comes from comparing dimensions. The
    // message gives them in ONNX order and the name without its prefix.
    initializers[4].dimensions = {64, 128, 3};
    const auto refused = convertSilero(initializers);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "encoder.2.reparam_conv.weight is [64, 128, 3], not [64, 64, 3]");
    initializers.pop_back();
    EXPECT_FALSE(convertSilero(initializers));
}

TEST(SileroVADToolTest, TheCommittedToneWeightsAreTheDesign) {
    const auto committed = testing::readBack(std::string(MARLET_SOURCE_DIR) +
                                             "/app/src/dictation/tests/fixtures/silero-tone-vad.bin");
    ASSERT_TRUE(committed);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files' bytes. Any change to
    // the design's output needs the fixture written anew.
    EXPECT_TRUE(*committed == designToneVAD().bytes()) << "run: silero-vad design --out <that file>";
}

} // namespace
} // namespace marlet::silero
