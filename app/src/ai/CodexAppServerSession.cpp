/*
 * Drives a Codex child through one turn by a chain of requests, where the reply to one sends the
 * next: initialize (id 1), account/read (2), config/read (5), thread/start (3), turn/start (4).
 * After the first request the reading loop hands each line to the message handlers, which send the
 * next request or set `terminalResult_`, and that ends the loop. A stop from another thread
 * arrives only through the shared task, whose reason the loop looks at between passes. Whichever
 * way the turn ends, the input is closed, a child still running is ended, the task is marked
 * finished and the turn's folder is removed, in that order.
 */
#include "ai/CodexAppServerSession.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/LineReader.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Wait.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace marlet {
namespace {

using platform::Json;

// Switched off for every turn, whatever it allows; each name becomes a `--disable` pair on the
// command line.
constexpr std::string_view codexDisabledFeatures[] = {
    "apps",         "plugins",     "hooks", "memories",     "skill_search",     "shell_tool",
    "unified_exec", "multi_agent", "goals", "computer_use", "image_generation", "workspace_dependencies",
};
// Switched off only for a turn without web search.
constexpr std::string_view codexBrowserFeatures[] = {"browser_use", "browser_use_external", "in_app_browser"};
// A list of what passes, not of what is held back: a variable of the app that is not named here
// does not reach the child.
constexpr std::string_view codexChildVariables[] = {"HOME",  "PATH", "TMPDIR", "USER",      "LOGNAME",
                                                    "SHELL", "LANG", "LC_ALL", "CODEX_HOME"};
// Items of any other type end the turn, except `webSearch` in a turn that allows it.
constexpr std::string_view codexAllowedItems[] = {"userMessage", "agentMessage", "reasoning", "plan"};

AIError cancellationError() {
    return GatewayStreamError::cancelled();
}

std::string codexClientVersion() {
    const Json* version = platform::Bundle::main().infoValue("CFBundleShortVersionString");
    return version && version->is_string() ? version->get<std::string>() : "dev";
}

// A missing member gives the one static empty object, so the reference stays valid after the
// return. A found member is borrowed from `object` and must not outlive it.
const Json& objectOrEmpty(const Json& object, std::string_view key) {
    static const Json empty = Json::object();
    const Json* member = platform::jsonObject(object, key);
    return member ? *member : empty;
}

// The shared parent of the turns' folders, only when it is this user's own private folder: in a
// temporary folder others can write, anyone could have put a folder or a link there first.
std::expected<std::filesystem::path, AIError> codexBridgeFolder() {
    const auto folder = platform::Files::temporaryDirectory() / CodexAppServerSession::temporaryFolderName;
    if (auto made = platform::Files::createPrivateFolder(folder); !made) {
        return std::unexpected(CodexBridgeError::launchFailed(
            "mkdir " + folder.string() + ": " + std::generic_category().message(made.error().code)));
    }
    struct stat info {};
    // `lstat` looks at the entry itself, so a link to a good folder is refused too. The mode must
    // be 0700 exactly, special bits included: 0755 fails, and so does 02700.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 07777) != 0700) {
        return std::unexpected(
            CodexBridgeError::launchFailed(folder.string() + " is not a private folder of ours"));
    }
    return folder;
}

} // namespace

CodexAppServerSession::CodexAppServerSession(std::string executable, CodexTurn turn,
                                             std::shared_ptr<CodexAppServerTask> handle, OnDelta onDelta)
    : executable_(std::move(executable)), turn_(std::move(turn)), handle_(std::move(handle)),
      onDelta_(std::move(onDelta)) {}

// Two arguments per feature after the first three: 27 in all with web search (3 + 12 × 2), 33
// without it (3 more features).
std::vector<std::string> CodexAppServerSession::arguments(bool allowsWebSearch) {
    std::vector<std::string> arguments{"app-server", "--listen", "stdio://"};
    const auto disable = [&](std::string_view feature) {
        arguments.emplace_back("--disable");
        arguments.emplace_back(feature);
    };
    std::ranges::for_each(codexDisabledFeatures, disable);
    if (!allowsWebSearch) {
        std::ranges::for_each(codexBrowserFeatures, disable);
    }
    return arguments;
}

platform::Environment::Variables
CodexAppServerSession::childEnvironment(const platform::Environment::Variables& app) {
    platform::Environment::Variables kept;
    // A variable the app does not have stays unset in the child rather than becoming empty.
    for (auto name : codexChildVariables) {
        if (auto found = app.find(name); found != app.end()) {
            kept.emplace(found->first, found->second);
        }
    }
    return kept;
}

// A recorded stop outranks `otherwise`: ending the child breaks its pipes, and the write or read
// error that follows would hide the timeout or cancellation behind it.
CodexAppServerSession::Result CodexAppServerSession::byStopReason(AIError otherwise) const {
    const auto reason = handle_->stopReason();
    if (reason == CodexAppServerTask::StopReason::timedOut) {
        return std::unexpected(AIError(CodexBridgeError::timedOut()));
    }
    if (reason == CodexAppServerTask::StopReason::cancelled) {
        return std::unexpected(cancellationError());
    }
    return std::unexpected(std::move(otherwise));
}

CodexAppServerSession::Result CodexAppServerSession::launch() {
    platform::Process::Options options;
    options.executable = executable_;
    options.arguments = arguments(turn_.allowsWebSearch);
    options.environment = childEnvironment(platform::Environment::current().all());
    options.standardInput = platform::Process::Stdio::pipe();
    options.standardOutput = platform::Process::Stdio::pipe();
    options.standardError = platform::Process::Stdio::pipe();
    auto launched = platform::Process::launch(options);
    if (!launched) {
        return failedStart(nullptr, CodexBridgeError::launchFailed(launched.error().message()));
    }
    const auto process = launched->process;
    inputHandle_ = std::move(launched->input);
    // A stop may have come before there was a child to end. `attach` has then ended this one
    // already, and `failedStart` answers with the stop's own reason, not with this text.
    if (handle_->attach(process)) {
        return failedStart(process, CodexBridgeError::launchFailed("stopped before the start"));
    }
    // The only request sent from here; the later ones leave from `handleResponse`, once the loop
    // below reads the replies.
    if (auto sent =
            send({{"id", 1},
                  {"method", "initialize"},
                  {"params",
                   {{"clientInfo",
                     {{"name", "marlet"}, {"title", "Marlet"}, {"version", codexClientVersion()}}}}}});
        !sent) {
        const auto* bridge = std::get_if<CodexBridgeError>(&sent.error());
        return failedStart(process, CodexBridgeError::launchFailed(
                                        bridge ? bridge->detail : errorText(sent.error()).resolved()));
    }
    readUntilEnd(*process, std::move(launched->output), std::move(launched->error));
    inputHandle_.close();
    endChild(*process);
    // From here on a late `stop` changes nothing, so the stop reason read below is final.
    handle_->markFinished();
    // A settled answer or error wins over a stop that came after it. Without one, the turn ended
    // early, and either the stop reason or the start of the child's standard error explains why.
    Result result = terminalResult_ ? std::move(*terminalResult_)
                                    : byStopReason(CodexBridgeError::protocolFailure(errorExcerpt()));
    removeIsolatedDirectory();
    return result;
}

// `process` is null when the launch itself failed and there is no child to end.
CodexAppServerSession::Result
CodexAppServerSession::failedStart(const std::shared_ptr<platform::Process>& process, AIError error) {
    inputHandle_.close();
    if (process) {
        endChild(*process);
    }
    handle_->markFinished();
    auto result = byStopReason(std::move(error));
    removeIsolatedDirectory();
    return result;
}

void CodexAppServerSession::endChild(platform::Process& process) {
    if (process.isRunning()) {
        process.terminate(CodexAppServerTask::killGrace);
    }
}

// The cut falls on a grapheme boundary, so a letter and its combining mark stay together, and text
// too short to have a boundary at index 240 is given whole. Text that is not valid UTF-8 gives an
// empty detail.
std::string CodexAppServerSession::errorExcerpt() const {
    if (!platform::Text::isValidUtf8(errorStart_)) {
        return {};
    }
    const auto boundaries = platform::Text::graphemeBoundaries(errorStart_);
    const std::size_t end = boundaries.size() > errorShown ? boundaries[errorShown] : errorStart_.size();
    return errorStart_.substr(0, end);
}

void CodexAppServerSession::readUntilEnd(const platform::Process& process, platform::FileHandle output,
                                         platform::FileHandle error) {
    platform::LineReader reader(std::move(output), lineLimit, platform::LineReader::LastLine::kept);
    bool outputEnded = false;
    bool exited = false;
    // Four things end the reading: a settled result, the end of the output, the child's exit and a
    // stop. After an exit the pass under way is still completed, to collect the child's last
    // lines.
    while (!terminalResult_ && !outputEnded && !exited && !handle_->stopReason()) {
        // Looked at before the reading: what an exited child wrote is then all in the pipe, and is
        // handled although a process it left behind may hold the pipe open.
        exited = !process.isRunning();
        // Handles every line that is ready before turning to standard error or waiting.
        for (;;) {
            auto next = reader.nextIfReady();
            if (!next) {
                // Only an overlong line is an error of its own. Another read error counts as the
                // end of the output, and `launch` then finds the reason.
                if (next.error() == platform::LineReader::Error::lineTooLong) {
                    fail(CodexBridgeError::protocolFailure("line too long"));
                }
                outputEnded = true;
                break;
            }
            if (next->kind != platform::LineReader::Ready::Kind::line) {
                outputEnded = next->kind == platform::LineReader::Ready::Kind::ended;
                break;
            }
            handleMessage(next->line);
            // Lines after the settling one must not be handled: a `turn/completed` writes
            // `terminalResult_` directly and would replace what is there.
            if (terminalResult_) {
                return;
            }
        }
        drainStandardError(error);
        if (!outputEnded && !exited) {
            // Wakes when either stream has something, or after 50 ms to look at the stop reason
            // and the child again. `poll` passes over a descriptor of -1, so a closed standard
            // error does not wake it. Its result does not matter, as the next pass looks at
            // everything anyway.
            pollfd watched[2] = {{reader.fd(), POLLIN, 0}, {error.isOpen() ? error.fd() : -1, POLLIN, 0}};
            platform::ScopedBlockingCall blocking;
            (void)::poll(watched, 2, pollSliceMilliseconds);
        }
    }
    // What is left without a newline is handled as a last line, as the child may have exited right
    // after writing it. After a stop it is dropped.
    if (!terminalResult_ && !handle_->stopReason()) {
        if (auto rest = reader.takeRest(); !rest.empty()) {
            handleMessage(rest);
        }
    }
}

void CodexAppServerSession::drainStandardError(platform::FileHandle& error) {
    // A bounded number of reads per pass, so a flood cannot keep the reading from the output.
    for (int pass = 0; pass < 16 && error.isOpen(); ++pass) {
        pollfd watched{error.fd(), POLLIN, 0};
        // A zero timeout only asks whether there is something to read, so the read below does not
        // hold up the loop.
        if (::poll(&watched, 1, 0) <= 0) {
            return;
        }
        auto chunk = error.read();
        // The end of the stream and a read error both close the handle, which takes it out of the
        // wait in `readUntilEnd`.
        if (!chunk || chunk->empty()) {
            error.close();
            return;
        }
        // Past the limit the reading goes on and the text is thrown away, because a child facing a
        // full pipe would block. With 4000 bytes kept, a chunk of 500 adds 96 and loses 404.
        if (errorStart_.size() < errorKept) {
            errorStart_.append(chunk->substr(0, errorKept - errorStart_.size()));
        }
    }
}

// The first result stays: an error that follows from an earlier one cannot replace it.
void CodexAppServerSession::fail(AIError error) {
    if (!terminalResult_) {
        terminalResult_ = std::unexpected(std::move(error));
    }
}

// Writes one message as one line, whose newline marks its end. Success means only that it was
// written; the reply comes later through `handleMessage`.
CodexAppServerSession::Sent CodexAppServerSession::send(const Json& message) {
    if (!message.is_object() || !inputHandle_.isOpen()) {
        return std::unexpected(CodexBridgeError::protocolFailure("invalid client message"));
    }
    if (auto written = inputHandle_.write(platform::dumpJson(message) + "\n"); !written) {
        return std::unexpected(CodexBridgeError::protocolFailure("the Codex process closed its input: " +
                                                                 written.error().message()));
    }
    return {};
}

void CodexAppServerSession::handleMessage(std::string_view line) {
    if (line.empty()) {
        return;
    }
    auto parsed = platform::parseJson(line);
    // A line that is not a JSON object is passed over, so stray output does not end the turn.
    if (!parsed || !parsed->is_object()) {
        return;
    }
    const Json& message = *parsed;
    // Looked at before the method and the id, so an error reply to any of the requests ends the
    // turn instead of reaching `handleResponse` as an empty result.
    if (const Json* error = platform::jsonObject(message, "error")) {
        fail(CodexBridgeError::protocolFailure(
            platform::jsonString(*error, "message").value_or("unknown JSON-RPC error")));
        return;
    }
    if (auto method = platform::jsonString(message, "method")) {
        // A method with an id is a request from the child that waits for an answer, such as an
        // approval. None is ever given, so the turn ends; a method without an id is a
        // notification.
        if (message.contains("id")) {
            fail(CodexBridgeError::unsafeTool(*method));
        } else {
            handleNotification(*method, objectOrEmpty(message, "params"));
        }
        return;
    }
    if (auto id = platform::jsonInt(message, "id")) {
        handleResponse(*id, objectOrEmpty(message, "result"));
    }
}

// The ids are fixed names for the steps, not their order: 1, 2, 5, 3, 4. The reply to 4 falls to
// the default, because the answer itself comes in notifications.
void CodexAppServerSession::handleResponse(std::int64_t id, const Json& result) {
    Sent sent;
    switch (id) {
    case 1:
        sent = send({{"method", "initialized"}, {"params", Json::object()}});
        if (sent) {
            sent = send({{"id", 2}, {"method", "account/read"}, {"params", {{"refreshToken", false}}}});
        }
        break;
    case 2: {
        const Json* account = platform::jsonObject(result, "account");
        // A missing type compares unequal as well, so only an account that says `chatgpt` goes on.
        if (!account || platform::jsonString(*account, "type") != "chatgpt") {
            fail(CodexBridgeError::notSignedIn());
            return;
        }
        sent = send({{"id", 5}, {"method", "config/read"}, {"params", {{"includeLayers", false}}}});
        break;
    }
    case 5: {
        // The names of the servers in the person's own configuration are needed before the thread
        // starts, so that each can be switched off for it.
        std::vector<std::string> servers;
        if (const Json* mcp = platform::jsonObject(objectOrEmpty(result, "config"), "mcp_servers")) {
            for (const auto& [name, value] : mcp->items()) {
                servers.push_back(name);
            }
        }
        std::ranges::sort(servers);
        sent = sendThreadStart(servers);
        break;
    }
    case 3: {
        const Json* thread = platform::jsonObject(result, "thread");
        auto threadID = thread ? platform::jsonString(*thread, "id") : std::nullopt;
        if (!threadID) {
            fail(CodexBridgeError::protocolFailure("thread/start returned no thread id"));
            return;
        }
        // Must be set before `startTurn`, which reads it without a check.
        threadID_ = std::move(threadID);
        sent = startTurn();
        break;
    }
    default:
        return;
    }
    // A request that could not be sent would never get a reply, so the turn ends here rather than
    // waiting for its time limit.
    if (!sent) {
        fail(std::move(sent.error()));
    }
}

std::expected<std::filesystem::path, AIError> CodexAppServerSession::createIsolatedDirectory() {
    auto folder = codexBridgeFolder();
    if (!folder) {
        return folder;
    }
    const auto directory = *folder / platform::Crypto::uuidString();
    // Made here and nowhere else, in the private folder checked above: no one else makes an entry in
    // it, and an entry already there is refused rather than taken over.
    if (platform::Files::exists(directory)) {
        return std::unexpected(CodexBridgeError::launchFailed(directory.string() + " is there already"));
    }
    if (auto made = platform::Files::createPrivateFolder(directory); !made) {
        return std::unexpected(CodexBridgeError::launchFailed(
            "mkdir " + directory.string() + ": " + std::generic_category().message(made.error().code)));
    }
    // Recorded only once it has been made, so the removal never touches an entry that was refused
    // above.
    isolatedDirectory_ = directory;
    return directory;
}

void CodexAppServerSession::removeIsolatedDirectory() {
    if (isolatedDirectory_) {
        // Links inside are removed as links; what they point to stays.
        (void)platform::Files::removeAll(*isolatedDirectory_);
        isolatedDirectory_.reset();
    }
}

CodexAppServerSession::Sent
CodexAppServerSession::sendThreadStart(const std::vector<std::string>& mcpServers) {
    // Made before the request, which names it as the working folder. If the sending then fails,
    // `launch` still removes it.
    auto directory = createIsolatedDirectory();
    if (!directory) {
        return std::unexpected(std::move(directory.error()));
    }
    Json servers = Json::object();
    for (const auto& name : mcpServers) {
        // A configured server `a` becomes `{"a": {"enabled": false}}`; with no servers the object
        // stays empty.
        servers[name] = {{"enabled", false}};
    }
    return send({{"id", 3},
                 {"method", "thread/start"},
                 {"params",
                  {{"cwd", directory->string()},
                   {"approvalPolicy", "never"},
                   {"sandbox", "read-only"},
                   {"ephemeral", true},
                   {"serviceName", "marlet"},
                   {"developerInstructions", turn_.developerInstructions},
                   {"config",
                    {{"mcp_servers", servers},
                     {"project_doc_max_bytes", 0},
                     {"include_apps_instructions", false},
                     {"include_collaboration_mode_instructions", false},
                     {"include_environment_context", false},
                     {"include_permissions_instructions", false}}}}}});
}

// Needs `threadID_`. The sandbox stays read-only in either case; web search only opens the
// network.
CodexAppServerSession::Sent CodexAppServerSession::startTurn() {
    Json params = {{"threadId", *threadID_},
                   {"input", Json::array({{{"type", "text"}, {"text", turn_.prompt}}})},
                   {"approvalPolicy", "never"},
                   {"sandboxPolicy", {{"type", "readOnly"}, {"networkAccess", turn_.allowsWebSearch}}},
                   {"effort", turn_.effort},
                   {"summary", "none"}};
    // Without a schema the member is left out, not sent as null.
    if (turn_.outputSchema) {
        params["outputSchema"] = *turn_.outputSchema;
    }
    return send({{"id", 4}, {"method", "turn/start"}, {"params", std::move(params)}});
}

// Methods not named here are ignored. Deltas feed only the preview; the answer is taken from
// completed items and `turn/completed`.
void CodexAppServerSession::handleNotification(std::string_view method, const Json& params) {
    if (method == "item/agentMessage/delta") {
        if (!onDelta_) {
            return;
        }
        ++replyDeltaCount_;
        const auto threadID = platform::jsonString(params, "threadId");
        // A delta with a thread id must carry ours, and one without an id passes only while we
        // have none. Once the thread is known, a delta without an id is therefore dropped.
        if (threadID ? threadID != threadID_ : threadID_.has_value()) {
            return;
        }
        ++matchingReplyDeltaCount_;
        const auto itemID = platform::jsonString(params, "itemId");
        const auto delta = platform::jsonString(params, "delta");
        if (!itemID || !delta) {
            return;
        }
        if (auto text = preview_.feed(*itemID, *delta)) {
            ++replyPreviewCount_;
            onDelta_(*text);
        }
        return;
    }
    // The servers were switched off at the thread's start, so any word from one ends the turn.
    if (method.starts_with("mcpServer/")) {
        fail(CodexBridgeError::unsafeTool("mcpServer"));
        return;
    }
    if (method == "item/started" || method == "item/completed") {
        const Json* item = platform::jsonObject(params, "item");
        const auto type = item ? platform::jsonString(*item, "type") : std::nullopt;
        if (!type) {
            return;
        }
        // Checked at the start and at the completion of an item, so one that is not allowed ends
        // the turn when it is first announced.
        const bool allowed = std::ranges::find(codexAllowedItems, *type) != std::end(codexAllowedItems) ||
                             (*type == "webSearch" && turn_.allowsWebSearch);
        if (!allowed) {
            fail(CodexBridgeError::unsafeTool(*type));
            return;
        }
        if (*type == "agentMessage" && method == "item/started") {
            if (auto id = platform::jsonString(*item, "id")) {
                ++replyItemStartCount_;
                preview_.begin(*id);
            }
        } else if (*type == "agentMessage") {
            // A later message replaces an earlier one, so the last completed one is the answer.
            if (auto text = platform::jsonString(*item, "text")) {
                finalMessage_ = std::move(text);
            }
        }
        return;
    }
    if (method == "turn/completed") {
        const Json* turn = platform::jsonObject(params, "turn");
        if (!turn) {
            return;
        }
        // The counts show where a preview was lost: received but not matched points to the thread
        // id, matched but not decoded to `preview_`.
        if (onDelta_) {
            Log::write("Codex reply stream: received=" + std::to_string(replyDeltaCount_) +
                       " matched=" + std::to_string(matchingReplyDeltaCount_) +
                       " items=" + std::to_string(replyItemStartCount_) +
                       " decoded=" + std::to_string(replyPreviewCount_));
        }
        // A missing status counts as a failure. The detail is the error's message, or else the
        // status itself.
        const auto status = platform::jsonString(*turn, "status").value_or("failed");
        if (status != "completed") {
            const Json* error = platform::jsonObject(*turn, "error");
            fail(CodexBridgeError::protocolFailure(
                (error ? platform::jsonString(*error, "message") : std::nullopt).value_or(status)));
            return;
        }
        // Used only when no completed item brought a text. Going from the back finds the last
        // agent message that has one.
        if (!finalMessage_) {
            if (const Json* items = platform::jsonArray(*turn, "items")) {
                for (auto it = items->rbegin(); it != items->rend(); ++it) {
                    if (platform::jsonString(*it, "type") == "agentMessage") {
                        if (auto text = platform::jsonString(*it, "text")) {
                            finalMessage_ = std::move(text);
                            break;
                        }
                    }
                }
            }
        }
        // An empty text still counts as an answer; the error is for a turn without any agent text.
        if (finalMessage_) {
            terminalResult_ = *finalMessage_;
        } else {
            fail(CodexBridgeError::invalidResponse());
        }
    }
}

} // namespace marlet
