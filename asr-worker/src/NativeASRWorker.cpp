/*
 * Runs the worker process from start to shutdown. It sets up the output descriptor, loads and
 * warms the back end, then takes commands from a queue that a reader thread fills. A turn handles
 * at most one command and then usually pumps once: the streaming session if one is open, otherwise
 * one of the drafts. Exceptions from sessions and decodes are turned into error or draft_end
 * events, so that one failed job does not end the loop.
 */
#include "NativeASRWorker.hpp"

#include "NativeASRCommandQueue.hpp"
#include "NativeASRModelPrefetch.hpp"
#include "NativeASRNemotronBackend.hpp"
#include "NativeASRParakeetBackend.hpp"
#include "NativeASRStretchJob.hpp"
#include "NativeASRWorkerFailure.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace marlet {

using namespace NativeASRCommand;

namespace {

Json errorEvent(const std::string& id, const std::string& reason) {
    return Json{{"type", "error"}, {"id", id}, {"reason", reason}};
}

std::shared_ptr<NativeASRBackend> makeBackend(const std::string& engine, const std::string& library,
                                              const std::string& model) {
    std::shared_ptr<NativeASRBackend> backend;
    if (engine == "parakeet") {
        backend = NativeASRParakeetBackend::load(library, model);
    } else {
        backend = NativeASRNemotronBackend::load(library, model);
    }
    // Warming up happens before the back end is handed out, so "ready" is not sent until it is
    // done.
    backend->warmUp();
    return backend;
}

} // namespace

bool NativeASRWorker::isRequested(const std::vector<std::string>& arguments) {
    if (std::find(arguments.begin(), arguments.end(), "--native-asr-worker") == arguments.end()) {
        return false;
    }
    // This call does not return; run has already finished by then, so its own locals are destroyed
    // before the process exits.
    std::exit(run(arguments));
}

std::optional<std::string> NativeASRWorker::optionValue(std::string_view name,
                                                        const std::vector<std::string>& arguments) {
    // The value is the argument right after the first match; a name in last place yields none.
    const auto it = std::find(arguments.begin(), arguments.end(), name);
    if (it == arguments.end() || it + 1 == arguments.end()) {
        return std::nullopt;
    }
    return *(it + 1);
}

int NativeASRWorker::run(const std::vector<std::string>& arguments) {
    ::umask(077);
    // A client that goes away must not take the worker down with its pipe.
    std::signal(SIGPIPE, SIG_IGN);
    // The real standard output is duplicated first, and then descriptor 1 is pointed at standard
    // error. Anything printed to standard output later lands there and cannot mix with the JSON
    // lines.
    const int protocolFd = ::dup(STDOUT_FILENO);
    if (protocolFd < 0) {
        return 2;
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    NativeASRProtocolOutput output(protocolFd);

    const auto library = optionValue("--library", arguments);
    const auto model = optionValue("--model", arguments);
    const auto engine = optionValue("--engine", arguments);
    if (!isAbsolute(library) || !isAbsolute(model) || !engine ||
        (*engine != "parakeet" && *engine != "nemotron")) {
        emit(Json{{"type", "error"}, {"reason", "invalid-arguments"}}, output);
        return 2;
    }
    std::optional<platform::Platform> platform;
    // An existing Platform is used as it is; one created here lives until run returns, and so
    // outlasts the command loop.
    if (!platform::Platform::exists()) {
        platform.emplace(std::make_shared<platform::SystemClock>());
    }
    std::shared_ptr<NativeASRBackend> backend;
    try {
        backend = makeBackend(*engine, *library, *model);
    } catch (...) {
        emit(Json{{"type", "error"},
                  {"reason", NativeASRWorkerFailure::reasonOfCurrent("worker-startup-failed")}},
             output);
        return 1;
    }
    // The temporary worker is destroyed at the end of this statement, before the output it refers
    // to.
    NativeASRWorker(backend, output, *model).commandLoop(STDIN_FILENO);
    return 0;
}

void NativeASRWorker::emit(const Json& event, NativeASRProtocolOutput& output) {
    try {
        output.write(event.dump() + "\n");
    } catch (...) {
        // An event that cannot be written is lost; the worker goes on.
    }
}

NativeASRWorker::NativeASRWorker(std::shared_ptr<NativeASRBackend> backend, NativeASRProtocolOutput& output,
                                 std::string modelPath)
    : backend_(std::move(backend)), output_(output), modelPath_(std::move(modelPath)) {}

NativeASRWorker::~NativeASRWorker() {
    // Sessions go first, while backend_ is still held; their streams were made from it.
    closeSession();
    drafts_.clear();
}

void NativeASRWorker::commandLoop(int inputFd) {
    auto queue = std::make_shared<NativeASRCommandQueue>();
    // The thread is detached and may still be blocked on input after a shutdown, so it shares
    // ownership of the queue instead of borrowing it.
    std::thread([queue, inputFd] { NativeASRCommandQueue::readStandardInput(queue, inputFd); }).detach();
    emit(Json{{"type", "ready"}}, output_);
    while (serve(queue->take(commandWaitSeconds))) {
    }
}

bool NativeASRWorker::serve(const std::optional<Json>& command) {
    if (!command) {
        // A turn without a command still moves audio along, which keeps partial results coming
        // while the client is silent.
        pump();
        return true;
    }
    const auto op = string(*command, "op").value_or("");
    return dispatch(op, *command, errorId(op, *command));
}

std::string NativeASRWorker::errorId(const std::string& op, const Json& command) const {
    // The id in these three commands names a stretch or a draft, not the streaming session, so it
    // is not used here. Other commands give their own id, else the open session's token, else an
    // empty string.
    if (op != "decode" && op != "draft" && op != "undraft") {
        if (auto id = string(command, "id")) {
            return *id;
        }
    }
    return session_ ? session_->token() : "";
}

bool NativeASRWorker::dispatch(const std::string& op, const Json& command, const std::string& errorId) {
    if (op == "shutdown") {
        closeSession();
        drafts_.clear(); // closed without "draft_end"
        return false;
    }
    if (op == "decode") {
        decode(command);
    } else if (op == "draft") {
        draft(command);
    } else if (op == "undraft") {
        const auto id = string(command, "id");
        // A command without an id matches no draft, and an id that matches none is ignored without
        // an event.
        const auto it =
            std::find_if(drafts_.begin(), drafts_.end(), [&](const auto& d) { return d->token() == id; });
        if (it != drafts_.end()) {
            endDraft(static_cast<size_t>(it - drafts_.begin()), "closed");
        }
    } else if (op == "start") {
        if (session_) {
            // Emitted directly because failStreaming would also close the session that is already
            // running.
            emit(errorEvent(errorId, "worker-busy"), output_);
            return true;
        }
        prefetchModel();
        try {
            session_ = NativeASRWorkerSession::start(*backend_, command);
        } catch (...) {
            failStreaming(errorId, NativeASRWorkerFailure::reasonOfCurrent("native-runtime-failed"));
            return true;
        }
    } else if (op == "finish" || op == "cancel") {
        // A command without an id took the session's token in errorId and therefore addresses the
        // open session.
        if (!session_ || session_->token() != errorId) {
            emit(errorEvent(errorId, "unknown-session"), output_);
            return true;
        }
        if (op == "finish") {
            try {
                emit(session_->finish(command), output_);
            } catch (...) {
                failStreaming(errorId, NativeASRWorkerFailure::reasonOfCurrent("native-runtime-failed"));
                return true;
            }
        }
        // A cancel gets here without any event; a finish has sent its "final" event by now.
        closeSession();
    } else {
        // This also closes an open session, and a command with no "op" ends up here too.
        failStreaming(errorId, "unknown-command");
        return true;
    }
    // Refused or failed streaming commands have returned above without a pump; decode, draft and
    // undraft come here even after an error.
    pump();
    return true;
}

void NativeASRWorker::pump() {
    // Drafts get a turn only while no streaming session is open.
    if (!session_) {
        serveDrafts();
        return;
    }
    try {
        // The limit of 0 has no effect, since a live pump ignores it.
        if (auto event = session_->pump(0, true)) {
            emit(*event, output_);
        }
    } catch (...) {
        // Every turn that pumps a session has the session's token as its error id.
        failStreaming(session_->token(), NativeASRWorkerFailure::reasonOfCurrent("native-runtime-failed"));
    }
}

void NativeASRWorker::serveDrafts() {
    // Also keeps the modulo below from dividing by zero.
    if (drafts_.empty()) {
        return;
    }
    // Drafts take turns, one per call: with two, the cursor goes 0, 1, 0. The modulo also brings
    // it back in range after a removal: cursor 1 with one draft left gives 0.
    draftCursor_ = (draftCursor_ + 1) % drafts_.size();
    try {
        if (auto event = drafts_[draftCursor_]->pump()) {
            emit(*event, output_);
        }
    } catch (...) {
        // Only the draft that failed is ended; the others keep their place in the rotation.
        endDraft(draftCursor_, NativeASRWorkerFailure::reasonOfCurrent("draft-failed"));
    }
}

void NativeASRWorker::failStreaming(const std::string& errorId, const std::string& reason) {
    emit(errorEvent(errorId, reason), output_);
    closeSession();
}

void NativeASRWorker::closeSession() {
    if (session_) {
        session_->close();
        session_.reset();
    }
}

void NativeASRWorker::endDraft(size_t index, const std::string& reason) {
    // The end event comes from the draft itself, so it must be built before the draft is closed
    // and erased. Erasing shifts later drafts down by one index.
    emit(drafts_[index]->endEvent(reason), output_);
    drafts_[index]->close();
    drafts_.erase(drafts_.begin() + static_cast<std::ptrdiff_t>(index));
}

void NativeASRWorker::decode(const Json& command) {
    prefetchModel();
    try {
        emit(NativeASRStretchJob::run(*backend_, command), output_);
    } catch (...) {
        // Reported under the command's own id; the streaming session and the drafts are left as
        // they were.
        emit(errorEvent(string(command, "id").value_or(""),
                        NativeASRWorkerFailure::reasonOfCurrent("stretch-decode-failed")),
             output_);
    }
}

void NativeASRWorker::draft(const Json& command) {
    const std::string id = string(command, "id").value_or("");
    // With two drafts open, a third is refused before any model work, and the open ones are not
    // disturbed.
    if (drafts_.size() >= draftLimit) {
        emit(Json{{"type", "draft_end"}, {"id", id}, {"reason", "draft-busy"}}, output_);
        return;
    }
    prefetchModel();
    try {
        // If start throws, nothing is added to drafts_, so there is nothing to close.
        drafts_.push_back(NativeASRDraftSession::start(*backend_, command));
    } catch (...) {
        emit(Json{{"type", "draft_end"},
                  {"id", id},
                  {"reason", NativeASRWorkerFailure::reasonOfCurrent("draft-failed")}},
             output_);
    }
}

void NativeASRWorker::prefetchModel() const {
    NativeASRModelPrefetch::prefetch(modelPath_);
}

} // namespace marlet
