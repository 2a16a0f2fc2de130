#pragma once

#include <expected>
#include <string>

namespace marlet::standins::whisper {

// The silence gate's voice activity weights, in the ggml layout of the Silero network: a header
// with the four encoder layers, then named tensors to the end of the file. The server only checks
// that a file has this layout and the network's tensors; the stand-in's own gate hears tone speech
// directly. The file `write` makes has the layout with every weight zero.
class VadModelFile {
public:
    static std::expected<void, std::string> check(const std::string& path);
    static std::expected<void, std::string> write(const std::string& path);
};

} // namespace marlet::standins::whisper
