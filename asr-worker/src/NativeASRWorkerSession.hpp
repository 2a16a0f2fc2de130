#pragma once

#include "NativeASRBackend.hpp"
#include "NativeASRCaptureFile.hpp"
#include "NativeASRCommand.hpp"
#include "NativeASRQuietBoundary.hpp"
#include "platform/foundation/Crypto.hpp"

#include <memory>
#include <optional>
#include <string>

namespace marlet {

// The streaming session of one dictation: it follows the growing capture file, feeds each new run
// of PCM to the back end's stream and reports changed hypotheses; "finish" reads up to the final
// length, checks the digest and answers the final text. Every failure throws a
// NativeASRWorkerFailure and ends the session.
class NativeASRWorkerSession {
public:
    using Json = NativeASRCommand::Json;

    static constexpr double deadlineSeconds = 620;
    static constexpr std::int64_t pumpBytes = 16000;
    static constexpr std::int64_t maximumBytes = 4294967295;

    static std::unique_ptr<NativeASRWorkerSession> start(NativeASRBackend& backend, const Json& command);
    ~NativeASRWorkerSession() { close(); }

    // Feeds the next run of PCM: in live mode whatever the file holds, otherwise up to `limit`.
    std::optional<Json> pump(std::int64_t limit, bool live);
    std::optional<Json> checkQuietBoundary(std::int64_t available);
    Json finish(const Json& command);
    void close() noexcept;

    const std::string& token() const { return token_; }
    std::int64_t consumed() const { return consumed_; }

private:
    NativeASRWorkerSession(std::string token, std::string path, bool silenceFlush);

    bool readHeader();
    double uptime() const;

    std::string token_;
    std::string path_;
    std::unique_ptr<NativeASRStream> stream_;
    std::optional<NativeASRCaptureFile> file_;
    std::optional<std::int64_t> offset_;
    std::int64_t consumed_ = 0;
    platform::Crypto::Sha256 digest_;
    double started_ = 0;
    double nativeMilliseconds_ = 0;
    std::optional<std::string> lastPartial_;
    std::int64_t lastRecognitionBytes_ = 0;
    std::optional<std::int64_t> firstAudioMilliseconds_;
    NativeASRQuietBoundary quietBoundary_;
    bool silenceFlush_ = false;
    bool closed_ = false;
};

} // namespace marlet
