#pragma once

#include "NativeASRBackend.hpp"
#include "NativeASRCommand.hpp"
#include "NativeASRDraftSession.hpp"
#include "NativeASRProtocolOutput.hpp"
#include "NativeASRWorkerSession.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The recognition worker: one back end, one streaming session, up to two draft sessions and
// stretch decodes, served from JSON request lines on standard input; events go out as JSON lines on
// the descriptor that was standard output at start.
class NativeASRWorker {
public:
    using Json = NativeASRCommand::Json;

    static constexpr double commandWaitSeconds = 0.02;
    static constexpr size_t draftLimit = 2;

    // The process entry of both executables: when "--native-asr-worker" is among `arguments`, runs
    // the worker and ends the process with its exit code; otherwise returns false.
    static bool isRequested(const std::vector<std::string>& arguments);
    // The worker mode: 0 after a shutdown, 1 when the back end failed to start, 2 for bad arguments.
    static int run(const std::vector<std::string>& arguments);
    static std::optional<std::string> optionValue(std::string_view name,
                                                  const std::vector<std::string>& arguments);
    static void emit(const Json& event, NativeASRProtocolOutput& output);

    NativeASRWorker(std::shared_ptr<NativeASRBackend> backend, NativeASRProtocolOutput& output,
                    std::string modelPath);
    ~NativeASRWorker();

    // Starts the reader thread on `inputFd`, says "ready" and serves until a shutdown.
    void commandLoop(int inputFd);
    // One turn of the loop with the command it took, if any; false after a shutdown.
    bool serve(const std::optional<Json>& command);

private:
    std::string errorId(const std::string& op, const Json& command) const;
    bool dispatch(const std::string& op, const Json& command, const std::string& errorId);
    void pump();
    void serveDrafts();
    void failStreaming(const std::string& errorId, const std::string& reason);
    void closeSession();
    void endDraft(size_t index, const std::string& reason);
    void decode(const Json& command);
    void draft(const Json& command);
    void prefetchModel() const;

    std::shared_ptr<NativeASRBackend> backend_;
    NativeASRProtocolOutput& output_;
    std::string modelPath_;
    std::unique_ptr<NativeASRWorkerSession> session_;
    std::vector<std::unique_ptr<NativeASRDraftSession>> drafts_;
    size_t draftCursor_ = 0;
};

} // namespace marlet
