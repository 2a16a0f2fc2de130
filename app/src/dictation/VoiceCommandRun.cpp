// One run of a voice command: the person's command text in a login shell, the dictated argument only in
// the environment, the output read within its limits and the shell stopped when it runs too long.
#include "dictation/VoiceCommands.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/PipeCapture.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/SystemPrograms.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::VoiceCommands {
namespace {

using platform::DispatchQueue;
using platform::Process;
using platform::QualityOfService;
using platform::Text;

std::string decoded(const std::string& bytes) {
    return std::string(Text::trimmed(std::string_view(Text::validUtf8(bytes))));
}

std::string firstCharacters(const std::string& text, std::size_t count) {
    const auto boundaries = Text::graphemeBoundaries(text);
    return boundaries.size() > count + 1 ? text.substr(0, boundaries[count]) : text;
}

Process::Options shellOptions(const std::string& command, const std::string& argument) {
    Process::Options options;
    options.executable = platform::SystemPrograms::loginShell().string();
    options.arguments = {"-lc", command};
    options.environment = platform::Environment::current().all();
    options.environment[std::string(transcriptVariable)] = argument;
    options.environment[std::string(formerTranscriptVariable)] = argument;
    options.standardOutput = Process::Stdio::pipe();
    options.standardError = Process::Stdio::pipe();
    return options;
}

VoiceCommandResult runNow(const std::string& command, const std::string& argument) {
    auto launched = Process::launch(shellOptions(command, argument));
    if (!launched) {
        return VoiceCommandResult::notRun("did not launch: " + launched.error().message());
    }
    const auto process = launched->process;
    auto& timers = DispatchQueue::global(QualityOfService::defaultQoS);
    auto timeoutItem = platform::WorkItem::make([process] {
        if (process->isRunning()) {
            process->terminate(killGrace);
        }
    });
    timers.asyncAfter(timeout, timeoutItem);
    auto capture = std::make_shared<platform::PipeCapture>();
    process->setTerminationHandler(timers, [capture, &timers](Process&, Process::Termination) {
        timers.asyncAfter(drainSeconds, [capture] { capture->stop(); });
    });
    const auto captured =
        capture->read(std::move(launched->output), std::move(launched->error), {outputLimit, errorLimit});
    if (captured.overflowed) {
        process->terminate(killGrace);
    }
    const auto end = process->waitUntilExit();
    timeoutItem->cancel();
    process->clearTerminationHandler();
    if (captured.overflowed) {
        return VoiceCommandResult::failed("output too large");
    }
    if (end.reason != Process::Termination::Reason::exit || end.status != 0) {
        const std::string error = decoded(captured.error);
        const std::string message =
            firstCharacters(error.empty() ? "exit code " + std::to_string(end.status) : error, messageCharacters);
        const bool found = end.reason != Process::Termination::Reason::exit ||
                           (end.status != cannotExecuteStatus && end.status != notFoundStatus);
        return found ? VoiceCommandResult::failed(message) : VoiceCommandResult::notRun(message);
    }
    std::string output = decoded(captured.output);
    return output.empty() ? VoiceCommandResult::silent() : VoiceCommandResult::output(std::move(output));
}

} // namespace

void run(const std::string& command, const std::string& argument, Completion completion) {
    DispatchQueue::global(QualityOfService::userInitiated)
        .async([command, argument, completion = std::move(completion)] {
            auto result = runNow(command, argument);
            DispatchQueue::main().async([completion, result = std::move(result)] { completion(result); });
        });
}

} // namespace marlet::VoiceCommands
