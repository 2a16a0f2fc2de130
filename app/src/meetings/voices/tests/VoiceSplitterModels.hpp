/*
 * Builds the model folders and archives that the voice splitter tests share.
 * writeVoiceSplitterModels writes the files and returns their digests, voiceSplitterArchiveEntries
 * reads them back as tar entries, and packVoiceSplitterArchive writes the archive and returns its
 * pin; they are used in that order. Where the build names an archive directory, two more helpers
 * load the archive packed there and install a copy of it.
 */
#pragma once

#include "meetings/voices/VoiceSplitterArchive.hpp"
#include "meetings/voices/VoiceSplitterFiles.hpp"
#include "models/Downloader.hpp"
#include "platform/foundation/Json.hpp"
#include "tests/support/TarFixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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
        // The unnamed stream is destroyed at the end of this statement, so the file is written out
        // before it is hashed. The path in the text gives each file its own digest, so exchanged
        // files can be noticed.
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
    // The folders come before the files. The .mlmodelc folders get no entries of their own;
    // unpacking has to make them from the file paths.
    std::vector<TarEntry> entries{{"voice-splitter-models/", TarEntry::Kind::folder},
                                  {"voice-splitter-models/speaker-diarization/", TarEntry::Kind::folder}};
    // Entries follow the order of files, and a test that alters the last one relies on that. The
    // contents come from the disk, and the digest is not needed here.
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
    // Hash and size are taken from the finished file, so the pin fits whatever entries went in,
    // even unsound ones.
    return {"t1", *Downloader::fileSHA256(archive),
            static_cast<std::int64_t>(std::filesystem::file_size(archive))};
}

// A well-formed pin, with 64 characters and a size above 0, that is not taken from an archive. It
// serves lookups that need the version and the form of the pin but no download.
inline VoiceSplitterArtifact testVoiceSplitterArtifact() {
    return {"t1", std::string(64, 'a'), 1000};
}

#ifdef VOICE_SPLITTER_ARCHIVE_DIR
// The model archive the build packs for the stand-in tool, with what pins it.
struct BuiltVoiceSplitterArchive {
    std::filesystem::path archive;
    VoiceSplitterArtifact artifact;
    VoiceSplitterManifest::Files files;
};

inline BuiltVoiceSplitterArchive builtVoiceSplitterArchive() {
    const std::filesystem::path folder = VOICE_SPLITTER_ARCHIVE_DIR;
    std::ifstream in(folder / "voice-splitter-models.json");
    // The parsed value is copied out of the temporary, so the loop over items() below walks an
    // object that is still alive. A missing key makes at() throw.
    const auto pin = platform::parseJson(std::string(std::istreambuf_iterator<char>(in), {})).value();
    BuiltVoiceSplitterArchive built;
    built.artifact = {pin.at("version").get<std::string>(), pin.at("sha256").get<std::string>(),
                      pin.at("bytes").get<std::int64_t>()};
    built.archive = folder / built.artifact.archiveName();
    for (const auto& [subPath, digest] : pin.at("files").items()) {
        built.files[subPath] = digest.get<std::string>();
    }
    return built;
}

// Pins the built archive (download endpoint `endpoint`) and installs it into `support` as a
// download would.
inline BuiltVoiceSplitterArchive installBuiltVoiceSplitterModels(const std::filesystem::path& support,
                                                                 const std::string& endpoint) {
    auto built = builtVoiceSplitterArchive();
    VoiceSplitter::useArtifactForTesting(built.artifact, built.files, endpoint);
    std::filesystem::create_directories(support);
    const auto download = support / built.artifact.archiveName();
    // Installing removes the archive it is given, so a copy is used and the build's own file stays
    // for other tests.
    std::filesystem::copy_file(built.archive, download, std::filesystem::copy_options::overwrite_existing);
    const auto installed = VoiceSplitter::installArchive(download, built.artifact, support, built.files);
    // A failed installation marks the test as failed but does not stop it, and the pin stays set
    // after the return.
    EXPECT_EQ(installed.kind, VoiceSplitter::InstallResult::Kind::installed) << installed.reason;
    return built;
}
#endif

} // namespace marlet::testing
