#pragma once

#include "NativeASRBackend.hpp"
#include "NativeASRCaptureFile.hpp"
#include "NativeASRCommand.hpp"

#include <memory>
#include <optional>
#include <string>

namespace marlet {

// A running text for the part of a capture from a PCM offset on, on a draft stream of its own. It
// follows the file until the client closes it; it may fall at most 4 s behind.
class NativeASRDraftSession {
public:
    using Json = NativeASRCommand::Json;

    static constexpr std::int64_t pumpBytes = 16000;
    static constexpr std::int64_t behindLimit = 128000;

    static std::unique_ptr<NativeASRDraftSession> start(NativeASRBackend& backend, const Json& command);
    ~NativeASRDraftSession() { close(); }

    std::optional<Json> pump();
    Json endEvent(const std::string& reason) const;
    void close() noexcept;

    const std::string& token() const { return token_; }

private:
    NativeASRDraftSession(std::string token, std::string path, std::int64_t offset)
        : token_(std::move(token)), path_(std::move(path)), offset_(offset) {}

    std::optional<Json> follow();

    std::string token_;
    std::string path_;
    std::int64_t offset_;
    std::unique_ptr<NativeASRStream> stream_;
    std::optional<NativeASRCaptureFile> file_;
    std::optional<std::int64_t> base_;
    std::int64_t consumed_ = 0;
    double nativeMilliseconds_ = 0;
    std::optional<std::string> lastText_;
};

} // namespace marlet
