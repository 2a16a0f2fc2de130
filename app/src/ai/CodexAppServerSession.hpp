#pragma once

#include "ai/AIErrors.hpp"
#include "ai/CodexAppServerTask.hpp"
#include "ai/CodexReplyStream.hpp"
#include "ai/CodexTurn.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/FileHandle.hpp"
#include "platform/foundation/Json.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

namespace platform {
class Process;
}

// One turn in a fresh `codex app-server` child over JSON-RPC lines on its standard streams, kept
// read-only and without tools: every step outside that ends the turn. Blocks its thread for the
// whole turn; one object per turn.
class CodexAppServerSession {
public:
    using Result = std::expected<std::string, AIError>;
    using OnDelta = std::function<void(const std::string&)>;

    // A line from the child may be no longer.
    static constexpr std::size_t lineLimit = 4 * 1024 * 1024;
    // What is kept of the child's standard error, and what of it an error carries.
    static constexpr std::size_t errorKept = 4096;
    static constexpr std::size_t errorShown = 240;
    // How long the reading waits before it looks at the stop reason and the child again.
    static constexpr int pollSliceMilliseconds = 50;
    static constexpr std::string_view temporaryFolderName = "marlet-codex-bridge";

    CodexAppServerSession(std::string executable, CodexTurn turn, std::shared_ptr<CodexAppServerTask> handle,
                          OnDelta onDelta);

    // The answer or the error; the child has been asked to end, the task is finished and the
    // turn's folder is gone when this returns.
    Result launch();

    static std::vector<std::string> arguments(bool allowsWebSearch);
    // Only the few variables `codex` needs, with the app's values.
    static platform::Environment::Variables childEnvironment(const platform::Environment::Variables& app);

private:
    using Sent = std::expected<void, AIError>;

    Result failedStart(const std::shared_ptr<platform::Process>& process, AIError error);
    Result byStopReason(AIError otherwise) const;
    static void endChild(platform::Process& process);
    std::string errorExcerpt() const;
    void readUntilEnd(const platform::Process& process, platform::FileHandle output,
                      platform::FileHandle error);
    void drainStandardError(platform::FileHandle& error);

    Sent send(const platform::Json& message);
    void handleMessage(std::string_view line);
    void handleResponse(std::int64_t id, const platform::Json& result);
    void handleNotification(std::string_view method, const platform::Json& params);
    Sent sendThreadStart(const std::vector<std::string>& mcpServers);
    Sent startTurn();
    std::expected<std::filesystem::path, AIError> createIsolatedDirectory();
    void removeIsolatedDirectory();
    void fail(AIError error);

    std::string executable_;
    CodexTurn turn_;
    std::shared_ptr<CodexAppServerTask> handle_;
    platform::FileHandle inputHandle_;
    std::optional<std::string> threadID_;
    std::optional<std::string> finalMessage_;
    std::optional<Result> terminalResult_;
    std::optional<std::filesystem::path> isolatedDirectory_;
    OnDelta onDelta_;
    CodexReplyStream preview_;
    int replyDeltaCount_ = 0;
    int replyPreviewCount_ = 0;
    int matchingReplyDeltaCount_ = 0;
    int replyItemStartCount_ = 0;
    std::string errorStart_;
};

} // namespace marlet
