// voice-splitter-models OUT: writes the stand-in tool's 21 model files in the layout of the model
// archive, "OUT/voice-splitter-models/speaker-diarization/...". Each file is its own small text but
// the weights, which are pseudo-random bytes of a fixed seed: they keep the packed archive above the
// smallest size the app downloads, and the same on every build.

#include "platform/foundation/OwnFile.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t weightBytes = 1310720; // four of them pack to more than 5 000 000 bytes

bool write(const fs::path& file, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    return !error && marlet::platform::OwnFile::write(file, bytes, marlet::platform::OwnFile::readableByAll)
                         .has_value();
}

std::string weights(std::uint64_t seed) {
    std::string bytes(weightBytes, '\0');
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (auto& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<char>(state >> 56);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: voice-splitter-models OUT\n", stderr);
        return 2;
    }
    const fs::path root = fs::path(argv[1]) / "voice-splitter-models" / "speaker-diarization";
    bool ok = true;
    std::uint64_t seed = 1;
    for (const char* model : {"Embedding", "FBank", "PldaRho", "Segmentation"}) {
        const fs::path folder = root / (std::string(model) + ".mlmodelc");
        for (const char* inner :
             {"analytics/coremldata.bin", "coremldata.bin", "metadata.json", "model.mil"}) {
            ok = write(folder / inner, std::string("stand-in ") + model + " " + inner + "\n") && ok;
        }
        ok = write(folder / "weights/weight.bin", weights(seed++)) && ok;
    }
    ok = write(root / "plda-parameters.json", "{\"stand-in\": true}\n") && ok;
    if (!ok) {
        std::fprintf(stderr, "voice-splitter-models: cannot write below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
