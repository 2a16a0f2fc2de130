/*
 * Runs the `codex` command-line tool as a child process to check the sign-in, sign in or sign out,
 * and turns how the child ended into a state or a flag. Each request looks for the executable
 * first and, without one, calls its completion directly on the caller's thread. The status check
 * and the sign-out block while they wait, so they take turns on one shared serial queue and then
 * hop to the main queue. The sign-in blocks nothing: a termination handler reports its end.
 */
#include "ai/CodexLogin.hpp"

#include "ai/CodexExecutable.hpp"
#include "platform/foundation/PipeCapture.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"

namespace marlet::CodexLogin {
namespace {

// A type of its own lets the platform's shared store, which is asked by type, hold this one queue
// for all callers.
struct CodexStatusQueue {
    platform::DispatchQueue queue{"com.local.veltane.codex-login-status",
                                  platform::QualityOfService::userInitiated};
};

// Plenty for a status line; a child that writes more has its excess dropped.
constexpr std::size_t codexStatusOutputCap = 64 * 1024;

platform::Process::Options codexChildOptions(const std::string& executable,
                                             std::vector<std::string> arguments) {
    platform::Process::Options options;
    options.executable = executable;
    options.arguments = std::move(arguments);
    options.environment = platform::Environment::current().all();
    return options;
}

// Asks politely first and kills only when the grace runs out. Both waits are bounded, so with
// `stopGrace` at 0.5 this takes about one second at most.
void terminateAndReap(platform::Process& process) {
    process.terminate();
    if (process.waitUntilExit(stopGrace)) {
        return;
    }
    process.kill();
    (void)process.waitUntilExit(stopGrace);
}

// Blocks its thread for up to `timeout` plus the time to stop the child, so it belongs on the
// status queue and not on the main one.
CodexLoginState runStatus(const std::string& executable, double timeout) {
    auto options = codexChildOptions(executable, {"login", "status"});
    options.standardOutput = platform::Process::Stdio::pipe();
    options.standardError = platform::Process::Stdio::pipe();
    auto launched = platform::Process::launch(options);
    if (!launched) {
        return CodexLoginState::failed;
    }
    // The streams are read while the child runs, so a talkative child never blocks on a full pipe.
    auto capture = std::make_shared<platform::PipeCapture>();
    auto captured = std::make_shared<platform::PipeCapture::Captured>();
    auto collected = std::make_shared<platform::Semaphore>();
    // The pipe ends sit behind shared pointers, so copying the closure shares them and does not
    // need the handles to be copyable.
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([capture, captured, collected,
                output = std::make_shared<platform::FileHandle>(std::move(launched->output)),
                error = std::make_shared<platform::FileHandle>(std::move(launched->error))]() mutable {
            *captured = capture->read(std::move(*output), std::move(*error),
                                      {codexStatusOutputCap, codexStatusOutputCap});
            collected->signal();
        });
    const auto termination = launched->process->waitUntilExit(timeout);
    if (!termination) {
        terminateAndReap(*launched->process);
    }
    // What the exited child wrote is in the pipes already; a process it left behind holding them
    // does not keep the answer waiting.
    capture->stop();
    // The signal comes after the result is stored, so `captured` may be read only past this wait.
    // A timed-out check waits here too, which means no reader outlives the call.
    collected->wait();
    if (!termination) {
        return CodexLoginState::failed;
    }
    // A child that did not exit by itself counts as -1, so even a printed "logged in" is not
    // believed.
    const int status =
        termination->reason == platform::Process::Termination::Reason::exit ? termination->status : -1;
    // The answer may come on either stream, so both are joined. Text that is not valid UTF-8 is
    // replaced by an empty one, which `classify` turns into `failed`.
    const std::string text = captured->output + captured->error;
    return classify(status, platform::Text::isValidUtf8(text) ? text : std::string());
}

} // namespace

platform::DispatchQueue& statusQueue() {
    return platform::Platform::current().shared<CodexStatusQueue>().queue;
}

void checkStatus(double timeout, StateCompletion completion) {
    auto executable = CodexExecutable::locate();
    if (!executable) {
        completion(CodexLoginState::unavailable);
        return;
    }
    statusQueue().async([executable = std::move(*executable), timeout, completion = std::move(completion)] {
        const auto state = runStatus(executable, timeout);
        // The queue's closure is not mutable, so `completion` is const in it and is copied, not
        // moved, to the main queue.
        platform::DispatchQueue::main().async([completion, state] { completion(state); });
    });
}

std::shared_ptr<platform::Process> login(std::function<void(bool)> completion) {
    auto executable = CodexExecutable::locate();
    if (!executable) {
        completion(false);
        return nullptr;
    }
    auto launched = platform::Process::launch(codexChildOptions(*executable, {"login"}));
    if (!launched) {
        completion(false);
        return nullptr;
    }
    launched->process->setTerminationHandler(
        platform::DispatchQueue::main(),
        [completion = std::move(completion)](platform::Process&, platform::Process::Termination ended) {
            completion(ended.reason == platform::Process::Termination::Reason::exit && ended.status == 0);
        });
    return launched->process;
}

void logout(std::function<void()> completion) {
    auto executable = CodexExecutable::locate();
    if (!executable) {
        completion();
        return;
    }
    statusQueue().async([executable = std::move(*executable), completion = std::move(completion)] {
        if (auto launched = platform::Process::launch(codexChildOptions(executable, {"logout"}))) {
            // The exit status is not looked at, and after `logoutWait` seconds the child is only
            // asked to stop. The completion therefore does not prove a sign-out; a `checkStatus`
            // made afterwards queues behind this work and tells the real state.
            if (!launched->process->waitUntilExit(logoutWait)) {
                launched->process->terminate();
            }
        }
        platform::DispatchQueue::main().async(completion);
    });
}

CodexLoginState classify(int exitStatus, std::string_view output) {
    const std::string text = platform::Text::lowercased(output);
    // This test must come first, because "not logged in" also contains "logged in". It holds for
    // any exit status: "Not logged in" with status 1 or 0 gives `signedOut`.
    if (text.contains("not logged in")) {
        return CodexLoginState::signedOut;
    }
    // A positive answer needs both the words and status 0. "Logged in using ChatGPT" gives
    // `signedInChatGPT` with status 0 but `failed` with 1, and a login that names neither method
    // is `failed` too.
    if (exitStatus == 0 && text.contains("logged in")) {
        if (text.contains("chatgpt")) {
            return CodexLoginState::signedInChatGPT;
        }
        if (text.contains("api key")) {
            return CodexLoginState::signedInAPIKey;
        }
    }
    return CodexLoginState::failed;
}

} // namespace marlet::CodexLogin
