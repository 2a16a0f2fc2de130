#pragma once

#include "NativeASRCommand.hpp"
#include "NativeASRProtocolOutput.hpp"
#include "platform/foundation/FileHandle.hpp"
#include "tests/support/TempFolder.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace marlet::testing {

using Json = NativeASRCommand::Json;

// Where the build put the worker and what it loads.
std::string nativePilotFolder();
std::string parakeetLibraryPath();
std::string speechLibraryPath();
std::string parakeetModelPath();
std::string nemotronModelPath();
std::string workerPath();
// A library exporting the marlet_tdt functions without marlet_tdt_stream_word.
std::string partialTdtLibraryPath();
// A copy of the ggml stubs whose Metal library finds no device, and one that lacks a symbol.
std::string noDeviceRuntimeFolder();
std::string missingSymbolRuntimeFolder();

// Tone speech as a capture file would hold it: 16 kHz mono 16-bit PCM.
struct ToneCapture {
    std::string text; // what a decoder gives back
    std::string pcm;

    static ToneCapture of(const std::string& text, int leadFrames = 2, int phraseGapFrames = 6);
    std::int64_t bytes() const { return static_cast<std::int64_t>(pcm.size()); }
    std::string sha256() const;
    std::string sha256Of(std::int64_t offset, std::int64_t count) const;
    // The 44-byte header and PCM bytes [0, count).
    std::string file(std::int64_t count) const;
    std::string file() const { return file(bytes()); }
};

void writeFile(const std::string& path, const std::string& bytes);
void appendFile(const std::string& path, const std::string& bytes);

// The read end of a protocol pipe with the worker's output on its write end.
class ProtocolPipe {
public:
    ProtocolPipe();
    NativeASRProtocolOutput& output() { return *output_; }
    // Every event written so far.
    std::vector<Json> events();

private:
    platform::FileHandle read_;
    std::unique_ptr<NativeASRProtocolOutput> output_;
    std::string pending_;
};

} // namespace marlet::testing
