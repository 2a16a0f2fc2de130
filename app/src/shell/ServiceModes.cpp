/*
 * Picks at most one service mode from the command line, runs it and ends the process with a
 * matching status. runFirstApplicable() tries the screen probe, then walks modeOrder; runMode()
 * does the job and returns an Outcome, which endMode() turns into an exit. One mode finishes
 * asynchronously and calls endMode() from its own completion. Two separate predicates tell the
 * launch code how a command line stands to the single-instance lock, and findings go out through
 * the Print function passed along.
 */
#include "shell/ServiceModes.hpp"

#include "common/Autostart.hpp"
#include "common/DeveloperRoot.hpp"
#include "common/StringFormat.hpp"
#include "layout/LayoutReadiness.hpp"
#include "meetings/MeetingAudioSource.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/MeetingParticipants.hpp"
#include "meetings/MeetingPreflight.hpp"
#include "meetings/MeetingRecovery.hpp"
#include "meetings/MeetingTranscriber.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "recognition/ServerManager.hpp"
#include "screenreply/ScreenContextProbe.hpp"
#include "screenreply/WindowOCR.hpp"
#include "shell/AppQuit.hpp"
#include "stayawake/StayAwake.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ranges>

namespace marlet::ServiceModes {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// These six modes and the three meeting commands below make up the nine in modeOrder. A new mode
// needs an entry in modeOrder, a branch in runMode() and a place in one of these two lists.
constexpr std::string_view lockFreeModes[] = {"--meeting-preflight",    "--layout-preflight",
                                              "--meeting-names",        "--stay-awake-status",
                                              "--stay-awake-uninstall", "--migrate-autostart"};
constexpr std::string_view meetingCommands[] = {MeetingNotes::sendArgument, "--meeting-retranscribe",
                                                "--meeting-recover"};

// Compares whole arguments, so an option written together with a value, as in "--option=value", is
// not found.
bool has(const Arguments& arguments, std::string_view option) {
    return std::ranges::find(arguments, option) != arguments.end();
}

// The argument after the first `option`, if any.
std::optional<std::string> after(const Arguments& arguments, std::string_view option,
                                 std::size_t offset = 1) {
    auto at = std::ranges::find(arguments, option);
    // Counts what is left from the option on, itself included. For {"app", "--x", "dir"} that is
    // 2: offset 1 gives "dir", while offset 2 would lie past the end and gives none.
    if (at == arguments.end() || static_cast<std::size_t>(arguments.end() - at) <= offset) {
        return std::nullopt;
    }
    return *(at + static_cast<std::ptrdiff_t>(offset));
}

// `start` must be an earlier reading of the same uptime clock; wall-clock time would give a
// meaningless difference.
double elapsedSince(double start) {
    return platform::Clock::active().uptime() - start;
}

void printMeetingWindowNames(const Print& print, const WindowOCR::Result& recognized) {
    if (!recognized) {
        return print("snapshot failed: " + recognized.error().description());
    }
    std::vector<std::string> lines;
    for (auto piece : std::views::split(*recognized, '\n')) {
        // Only the first 40 non-empty lines are printed, but the names below are sought in the
        // whole recognized text, so a name may be listed whose line was not shown.
        if (!piece.empty() && lines.size() < 40) {
            lines.emplace_back(piece.begin(), piece.end());
        }
    }
    print("--- recognized text ---");
    print(platform::Text::joined(lines, "\n"));
    print("--- candidate names ---");
    auto names = MeetingParticipants::names(*recognized);
    print(names.empty() ? std::string("none found") : platform::Text::joined(names, " | "));
}

void meetingNames(const Print& print) {
    auto processID = MeetingAudioSource::findCallProcess();
    if (!processID) {
        return print("nobody is playing audio - cannot identify the call app");
    }
    auto app = platform::Desktop::current().workspace().runningApplication(*processID);
    print("window: " + (app && app->localizedName ? *app->localizedName : std::string("?")) + " [pid " +
          std::to_string(*processID) + "]");
    // The reading answers on the main thread, so the wait turns the main run loop.
    auto done = std::make_shared<bool>(false);
    // The flag is shared and `print` is copied because the answer may come after the wait has run
    // out, when this function's locals are gone.
    WindowOCR::recognizeFrontWindow(*processID, MeetingParticipants::snapshotList(),
                                    [print, done](const WindowOCR::Result& recognized) {
                                        printMeetingWindowNames(print, recognized);
                                        *done = true;
                                    });
    // If the answer has already come during the call, there is no need to turn the run loop.
    if (!*done) {
        // The limit is a point in time, not a duration: at uptime 100 the loop runs until 120 at
        // the latest, or until the flag is set.
        platform::RunLoop::main().runMode(platform::RunLoopMode::defaultMode,
                                          platform::Clock::active().uptime() + meetingNamesWait,
                                          [done] { return *done; });
    }
}

// How a mode ended: its job done, failed (the process then ends with a failure status), or not yet,
// when the mode ends the process itself later.
enum class Outcome { done, failed, endsLater };

// For endsLater this does nothing, and control returns to the caller with the process still
// running.
void endMode(std::string_view mode, Outcome outcome) {
    if (outcome == Outcome::done) {
        AppQuit::serviceExit(mode);
    } else if (outcome == Outcome::failed) {
        AppQuit::failedServiceExit(mode);
    }
}

// The meeting folder that follows `option`; none, with the reason printed, when there is none or the
// argument names no folder inside the meetings root.
std::optional<fs::path> meetingFolderArgument(const Arguments& arguments, std::string_view option,
                                              std::string_view use, const Print& print) {
    // `use` only completes the refusal, for example "are sent". Each path that returns none has
    // printed its reason, so callers just report the failure.
    auto argument = after(arguments, option);
    if (!argument) {
        print("specify the meeting folder");
        return std::nullopt;
    }
    auto folder = meetingFolderInsideRoot(*argument);
    if (!folder) {
        print("not a meeting folder: " + *argument + " (only folders inside " +
              MeetingStore::rootPath().string() + " are " + std::string(use) + ")");
    }
    return folder;
}

Outcome meetingNotesSend(const Arguments& arguments, const Print& print) {
    auto folder = meetingFolderArgument(arguments, MeetingNotes::sendArgument, "sent", print);
    if (!folder) {
        return Outcome::failed;
    }
    // The kind is the second argument after the option: "summary" selects the summary. Any other
    // word, or none, selects the notes, since an empty optional never equals a string.
    auto kind = after(arguments, MeetingNotes::sendArgument, 2) == "summary" ? MeetingNotes::Kind::summary
                                                                             : MeetingNotes::Kind::notes;
    const MeetingStore::Folder meeting{*folder};
    const double start = platform::Clock::active().uptime();
    // The callback captures `print` by reference, so it may only be called while send() is
    // running.
    auto written =
        MeetingNotes::send(meeting, kind, [&](std::size_t characters, std::string_view destination) {
            print("sending " + std::to_string(characters) + " chars to " + std::string(destination));
        });
    if (!written) {
        print("failed: " + MeetingNotes::logText(written.error()));
        return Outcome::failed;
    }
    // The text is read back from the file that send() wrote; if that yields nothing, the report
    // gives 0 characters.
    std::string text = platform::Files::read(*written, 16 << 20).value_or("");
    // The length is counted in graphemes, not bytes, so an accented letter counts as one. The cast
    // supplies a 64-bit integer for the %d argument.
    print(
        formatString("done in %.0f s, %d chars\n",
                     {elapsedSince(start), static_cast<std::int64_t>(platform::Text::graphemeCount(text))}));
    print(text);
    return Outcome::done;
}

// A transcription that made no transcript is a failure, though it prints how long it took.
Outcome meetingRetranscribe(const Arguments& arguments, const Print& print) {
    auto folder = meetingFolderArgument(arguments, "--meeting-retranscribe", "transcribed", print);
    if (!folder) {
        return Outcome::failed;
    }
    const double start = platform::Clock::active().uptime();
    auto transcript =
        MeetingTranscriber::transcribeSession(MeetingRecovery::session(MeetingStore::Folder{*folder}));
    print(formatString("done in %.0f s", {elapsedSince(start)}));
    // The sidecar is stopped before the outcome is returned, so this happens after a failure too;
    // endMode() ends the process right afterwards.
    ServerManager::shared().stopSidecar();
    return transcript ? Outcome::done : Outcome::failed;
}

void meetingRecover(const Print& print) {
    auto folders = MeetingRecovery::candidates();
    if (folders.empty()) {
        print("no abandoned recordings");
    } else {
        print("abandoned recordings: " + std::to_string(folders.size()));
        for (const auto& folder : folders) {
            print("  " + folder.url.filename().string());
        }
    }
    // Runs also when the list above is empty, so the output closes with a "transcribed" line in
    // either case.
    print("transcribed: " + std::to_string(MeetingRecovery::run(0)));
    ServerManager::shared().stopSidecar();
}

// Returns to the event loop when the removal runs; its completion ends the process.
Outcome stayAwakeUninstall(const Print& print) {
    if (!StayAwake::daemonInstalled()) {
        print("watchdog not installed - nothing to remove");
        return Outcome::done;
    }
    // `print` is captured by value, because this function has returned by the time the removal
    // completes.
    StayAwake::uninstall([print](std::optional<std::string> error) {
        print(error ? "could not remove: " + *error : StayAwake::statusReport());
        // The caller received endsLater and did not exit, so the process has to be ended here,
        // with a failure status if an error came back.
        endMode("--stay-awake-uninstall", error ? Outcome::failed : Outcome::done);
    });
    return Outcome::endsLater;
}

// Branches without a return of their own fall through to done; only sending, retranscribing and
// the uninstall can report something else. The strings must match modeOrder exactly, since an
// option without a branch would also end as done.
Outcome runMode(std::string_view option, const Arguments& arguments, const Print& print) {
    if (option == "--meeting-preflight") {
        print(MeetingPreflight::report());
    } else if (option == "--layout-preflight") {
        print(LayoutReadiness::preflightReport());
    } else if (option == "--meeting-names") {
        meetingNames(print);
    } else if (option == MeetingNotes::sendArgument) {
        return meetingNotesSend(arguments, print);
    } else if (option == "--meeting-retranscribe") {
        return meetingRetranscribe(arguments, print);
    } else if (option == "--meeting-recover") {
        meetingRecover(print);
    } else if (option == "--stay-awake-status") {
        print(StayAwake::statusReport());
    } else if (option == "--stay-awake-uninstall") {
        return stayAwakeUninstall(print);
    } else if (option == "--migrate-autostart") {
        Autostart::migrateLegacyAgent(print);
    }
    return Outcome::done;
}

// The order in which the modes are tried after the probe.
constexpr std::string_view modeOrder[] = {
    "--meeting-preflight",      "--layout-preflight",     "--meeting-names",
    MeetingNotes::sendArgument, "--meeting-retranscribe", "--meeting-recover",
    "--stay-awake-status",      "--stay-awake-uninstall", "--migrate-autostart"};

} // namespace

void printToStandardOutput(std::string_view line) {
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe or file is usually buffered in blocks; the flush makes each line visible at
    // once, also during a long transcription.
    std::fflush(stdout);
}

// One matching argument is enough, whatever else is given. {"--meeting-recover",
// "--layout-preflight"} makes this and isMeetingCommand() both true, so a caller has to settle
// which of the two takes precedence.
bool skipsLock(const Arguments& arguments) {
    if (ScreenContextProbe::level() > 0 && DeveloperRoot::isEnabled()) {
        return true;
    }
    return std::ranges::any_of(lockFreeModes, [&](std::string_view mode) { return has(arguments, mode); });
}

bool isMeetingCommand(const Arguments& arguments) {
    return std::ranges::any_of(meetingCommands, [&](std::string_view mode) { return has(arguments, mode); });
}

bool runFirstApplicable(const Arguments& arguments, const Print& print) {
    if (ScreenContextProbe::startsAtLaunch(DeveloperRoot::isEnabled())) {
        ScreenContextProbe::run(print);
        AppQuit::serviceExit("--screen-context-probe");
        return true;
    }
    // The table decides, not the command line: {"--stay-awake-status", "--meeting-preflight"} runs
    // the preflight, and the other argument is ignored.
    for (std::string_view mode : modeOrder) {
        if (has(arguments, mode)) {
            endMode(mode, runMode(mode, arguments, print));
            // Also returned when the mode ends later; the caller must then keep the event loop
            // turning so that the completion can run.
            return true;
        }
    }
    return false;
}

std::optional<fs::path> meetingFolderInsideRoot(const std::string& argument) {
    std::error_code error;
    // canonical() resolves links and ".." and fails for a path that does not exist, so a missing
    // root or folder shows up in `error`.
    fs::path root = fs::canonical(MeetingStore::rootPath(), error);
    // The second call would overwrite the error of the first, so it is skipped when the root could
    // not be resolved.
    fs::path folder = error ? fs::path() : fs::canonical(argument, error);
    if (error || !fs::is_directory(folder, error) || folder == root) {
        return std::nullopt;
    }
    // Comparing the paths as text is enough, as both are already resolved. With root /m, /m/a
    // gives "a" and is accepted, while /m2 gives "../m2" and is refused, which a plain prefix test
    // would have let through.
    fs::path relative = folder.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        return std::nullopt;
    }
    return folder;
}

} // namespace marlet::ServiceModes
