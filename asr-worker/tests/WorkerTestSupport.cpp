/*
 * Gives the worker's tests their build paths, made-up speech captures, file writers and a pipe
 * that catches protocol output. The path functions return strings compiled in through macros, so
 * they depend on how the tests were built and not on the working folder. A `ToneCapture` keeps
 * text and PCM made from the same input, and its hashes and file prefixes are all cut from that
 * PCM. `ProtocolPipe` holds both ends in one process: the output writes to one, and `events()`
 * drains the other without waiting.
 */
#include "WorkerTestSupport.hpp"

#include "platform/foundation/Crypto.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace marlet::testing {

std::string nativePilotFolder() {
    return MARLET_NATIVE_PILOT_DIR;
}
std::string parakeetLibraryPath() {
    return nativePilotFolder() + "/libmarlet_parakeet_stateful.so";
}
std::string speechLibraryPath() {
    return nativePilotFolder() + "/libnemo_speech_asr.so";
}
std::string parakeetModelPath() {
    return std::string(MARLET_TONE_MODELS_DIR) + "/parakeet-q8.gguf";
}
std::string nemotronModelPath() {
    return std::string(MARLET_TONE_MODELS_DIR) + "/nemotron-ru.gguf";
}
std::string workerPath() {
    return MARLET_WORKER_PATH;
}
std::string partialTdtLibraryPath() {
    return MARLET_PARTIAL_TDT_LIBRARY;
}
std::string noDeviceRuntimeFolder() {
    return MARLET_NO_DEVICE_RUNTIME;
}
std::string missingSymbolRuntimeFolder() {
    return MARLET_MISSING_SYMBOL_RUNTIME;
}

ToneCapture ToneCapture::of(const std::string& text, int leadFrames, int phraseGapFrames) {
    const auto audio =
        tone::ToneSpeech::encode(text, {.leadFrames = leadFrames, .phraseGapFrames = phraseGapFrames});
    EXPECT_TRUE(audio) << audio.error();
    // The canonical form is kept, not the text as passed, since that is what a decoded transcript
    // is compared with.
    return ToneCapture{tone::ToneSpeech::canonicalText(text), tone::ToneWave::pcm16(*audio)};
}

std::string ToneCapture::sha256() const {
    return platform::Crypto::sha256Hex(pcm);
}

// A count running past the end is cut to what is left, while an offset beyond the end throws
// `std::out_of_range`.
std::string ToneCapture::sha256Of(std::int64_t offset, std::int64_t count) const {
    return platform::Crypto::sha256Hex(pcm.substr(static_cast<size_t>(offset), static_cast<size_t>(count)));
}

// The header is made for `count` itself. For 3200 bytes, a tenth of a second, the result is 44 +
// 3200 = 3244 bytes.
std::string ToneCapture::file(std::int64_t count) const {
    return tone::ToneWave::header(static_cast<std::uint32_t>(count)) +
           pcm.substr(0, static_cast<size_t>(count));
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed before the function returns and a
    // reader sees all the bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void appendFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

ProtocolPipe::ProtocolPipe() {
    auto pipe = platform::FileHandle::pipe();
    EXPECT_TRUE(pipe);
    read_ = std::move(pipe->first);
    ::fcntl(read_.fd(), F_SETFL, O_NONBLOCK);
    // The output gets a duplicate descriptor of its own, so it does not rely on the one held by
    // the local `pipe`.
    output_ = std::make_unique<NativeASRProtocolOutput>(::dup(pipe->second.fd()));
}

std::vector<Json> ProtocolPipe::events() {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(read_.fd(), chunk, sizeof chunk);
        // The read end is non-blocking, so an empty pipe gives -1 and ends the loop instead of
        // hanging the test; a closed write end gives 0.
        if (got <= 0) {
            break;
        }
        pending_.append(chunk, static_cast<size_t>(got));
    }
    std::vector<Json> out;
    // Only whole lines are parsed. After `{"a":1}\n{"b"` one event is returned and `{"b"` waits in
    // `pending_` for the next call.
    for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        out.push_back(Json::parse(pending_.substr(0, end)));
        pending_.erase(0, end + 1);
    }
    return out;
}

} // namespace marlet::testing
