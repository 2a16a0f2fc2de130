#pragma once

#include "meetings/voices/VoiceSplitterFiles.hpp"
#include "models/Downloader.hpp"
#include "tests/support/TarFixture.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// The 21 files of a model folder, each with its own small contents.
inline VoiceSplitterManifest::Files writeVoiceSplitterModels(const std::filesystem::path& models) {
    namespace fs = std::filesystem;
    VoiceSplitterManifest::Files files;
    auto write = [&](const std::string& subPath) {
        auto file = models / VoiceSplitter::modelsFolderName / subPath;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << "model bytes of " << subPath;
        files[subPath] = *Downloader::fileSHA256(file);
    };
    for (std::string_view model : {"Embedding", "FBank", "PldaRho", "Segmentation"}) {
        for (std::string_view inner : {"analytics/coremldata.bin", "coremldata.bin", "metadata.json",
                                       "model.mil", "weights/weight.bin"}) {
            write(std::string(model) + ".mlmodelc/" + std::string(inner));
        }
    }
    write("plda-parameters.json");
    return files;
}

// The entries of a sound archive of the models in `models`: the top folder, the models folder and
// the files.
inline std::vector<TarEntry> voiceSplitterArchiveEntries(const std::filesystem::path& models,
                                                         const VoiceSplitterManifest::Files& files) {
    std::vector<TarEntry> entries{{"voice-splitter-models/", TarEntry::Kind::folder},
                                  {"voice-splitter-models/speaker-diarization/", TarEntry::Kind::folder}};
    for (const auto& [subPath, digest] : files) {
        std::ifstream in(models / VoiceSplitter::modelsFolderName / subPath, std::ios::binary);
        entries.push_back({"voice-splitter-models/speaker-diarization/" + subPath, TarEntry::Kind::file,
                           std::string(std::istreambuf_iterator<char>(in), {})});
    }
    return entries;
}

// Writes the archive and answers the artifact that pins exactly it.
inline VoiceSplitterArtifact packVoiceSplitterArchive(const std::filesystem::path& archive,
                                                      const std::vector<TarEntry>& entries) {
    std::filesystem::create_directories(archive.parent_path());
    writeTar(archive, entries, TarCompression::gzip);
    return {"t1", *Downloader::fileSHA256(archive),
            static_cast<std::int64_t>(std::filesystem::file_size(archive))};
}

inline VoiceSplitterArtifact testVoiceSplitterArtifact() {
    return {"t1", std::string(64, 'a'), 1000};
}

} // namespace marlet::testing
