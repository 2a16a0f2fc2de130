// The system-daemon mode: the root launch daemon's script and property list, the commands run as
// administrator, the token, and the daemon-mode steps of arming, disarming and restoring.
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "stayawake/StayAwakeState.hpp"

#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::StayAwake {
namespace {

using Reading = std::function<void(bool matched)>;

// Deleting the token is how the app asks the daemon to let go: on its next pass the script finds
// no `armed` file and turns the block off. The result is ignored.
void removeToken() {
    (void)platform::Files::remove(tokenPath());
}

std::string plistPath() {
    return std::string(daemonPlistPath);
}

// Reads "SleepDisabled" now and then once a second until it matches `wanted` or `countdown`
// readings have missed; an unknown flag counts as off.
void waitForSleepDisabled(bool wanted, Reading completion, std::shared_ptr<int> countdown) {
    if ((sleepDisabled() == true) == wanted) {
        return completion(true);
    }
    // The first reading is immediate and the count drops after a miss, so 15 allows 15 readings
    // with 14 one-second waits between them. The counter sits behind a shared pointer because the
    // queued closures have to go on with the same count.
    if (--*countdown <= 0) {
        return completion(false);
    }
    // Waits by queueing the next reading on the main queue, which leaves the main thread free in
    // between.
    platform::DispatchQueue::main().asyncAfter(1.0, [wanted, completion = std::move(completion), countdown] {
        waitForSleepDisabled(wanted, completion, countdown);
    });
}

// The token alone proves nothing; success is reported only once the system flag is seen on. The
// token has to be written before this is called, since the daemon raises the block because of it.
void confirmArmed(const ArmCompletion& completion, double deadline) {
    waitForSleepDisabled(
        true,
        [completion, deadline](bool on) {
            if (!on) {
                // Without this the daemon could still find the token later and raise a block that
                // the caller has been told failed.
                removeToken();
                Log::write("stay-awake: token is set, but SleepDisabled never came up - mode not raised");
                return completion(
                    Failed{TableText{"stayAwake.failed.rejected", "система не приняла запрет сна"}});
            }
            // Stored before the completion runs, so a status text built there already shows the
            // new deadline. A failed attempt leaves the earlier value alone.
            setUntil(deadline);
            Log::write("stay-awake: sleep block IS ON; lid causes sleep: " +
                       detail::lidWord(lidCausesSleep()));
            completion(Armed{deadline});
        },
        std::make_shared<int>(armReadings));
}

// Continues arming after the administrator command. Success still has to pass the wait for the
// system flag; an error is sorted into a refusal by the person or a real failure.
void installed(const ArmCompletion& completion, double deadline, const std::optional<std::string>& error) {
    if (!error) {
        Log::write("stay-awake: daemon installed, no password needed again");
        return confirmArmed(completion, deadline);
    }
    // Both error branches need this, because the token was written before the installation
    // started.
    removeToken();
    // AppleScript reports a cancelled dialog as error -128. The number is searched for in the text
    // because `runAsAdministrator` appends it in parentheses. This gives `Declined` and not
    // `Failed`, so the caller can tell a change of mind from a fault.
    if (error->find("-128") != std::string::npos) {
        Log::write("stay-awake: password not entered, daemon not installed");
        return completion(Declined{});
    }
    Log::write("stay-awake: daemon install failed: " + *error);
    completion(Failed{installFailureText(*error)});
}

// Keeps the fraction of a second, so two writes within one second can still be told apart by
// `takeLastEndReason`.
std::optional<double> modificationTime(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

// Wording for the log. A word not listed here passes through unchanged.
std::string reasonText(const std::string& reason) {
    if (reason == "token") {
        return "checkbox cleared";
    }
    if (reason == "deadline") {
        return "term expired";
    }
    if (reason == "battery") {
        return "battery low";
    }
    return reason;
}

// Needed because the script ends the reason with a newline, which would make the comparison with
// "battery" or "deadline" fail. Text of nothing but whitespace gives an empty string.
std::string trimmed(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

} // namespace

// Nothing is special to the shell inside single quotes except the quote itself, so each one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Works on one source character at a time, so the ampersand of an inserted entity is not escaped
// again. Quotes stay as they are, which is fine in element text but would not do for an attribute
// value.
std::string xmlEscape(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    }
    return escaped;
}

// Backslash and double quote are the two characters that would end or alter an AppleScript string
// literal. The shell quoting must already be in place, since this is the outer layer.
std::string appleScriptEscape(std::string_view command) {
    std::string escaped;
    for (char c : command) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// The daemon runs as root, so it never acts through a path the person controls: its heartbeat and
// its end reason live in its own folder, and it reads and removes the token only from inside the
// state folder after checking that the folder belongs to the person who installed it, and only when
// the token is a regular file, not a link.
std::string daemonScript(const std::filesystem::path& stateDirectory,
                         const std::filesystem::path& daemonDirectory, std::string_view pmset, unsigned owner,
                         int poll) {
    // Each pass touches the heartbeat, works out WANT and calls pmset only when WANT differs from
    // ON. ON starts as "unset", so the first pass sets the flag either way and a restarted daemon
    // corrects a leftover block. A deadline that is not all digits counts as 0, no limit, and such
    // a floor as 20. The pass returns to / first, so a failed `cd` cannot leave it in the state
    // folder; `rm -f armed` is relative and relies on WHY being set only after that `cd`
    // succeeded. Ending without a WHY, as when the token is gone, writes no reason.
    return "STATE=" + shellQuote(stateDirectory.string()) + "\n" +
           "RUN=" + shellQuote(daemonDirectory.string()) + "\n" + "PMSET=" + shellQuote(pmset) + "\n" +
           "OWNER=" + std::to_string(owner) + "\n" + "POLL=" + std::to_string(poll) + "\n" +
           "BEAT=\"$RUN/beat\"\n"
           "REASON=\"$RUN/reason\"\n"
           "ON=unset\n"
           "while :; do\n"
           "  /usr/bin/touch \"$BEAT\" 2>/dev/null\n"
           "  WANT=0\n"
           "  WHY=\n"
           "  cd / || exit 1\n"
           "  if cd \"$STATE\" 2>/dev/null && set -- $(/bin/ls -ldn . 2>/dev/null) && [ \"$3\" = \"$OWNER\" "
           "] "
           "&& [ -f armed ] && [ ! -L armed ]; then\n"
           "    WANT=1\n"
           "    DEADLINE=$(/usr/bin/sed -n 1p armed 2>/dev/null)\n"
           "    FLOOR=$(/usr/bin/sed -n 2p armed 2>/dev/null)\n"
           "    case \"$DEADLINE\" in ''|*[!0-9]*) DEADLINE=0 ;; esac\n"
           "    case \"$FLOOR\" in ''|*[!0-9]*) FLOOR=20 ;; esac\n"
           "    if [ \"$DEADLINE\" -gt 0 ] && [ \"$(/bin/date +%s)\" -ge \"$DEADLINE\" ]; then\n"
           "      WANT=0\n"
           "      WHY=deadline\n"
           "    fi\n"
           "    if [ \"$WANT\" = 1 ]; then\n"
           "      B=$(\"$PMSET\" -g batt 2>/dev/null)\n"
           "      case \"$B\" in\n"
           "        *\"AC Power\"*) ;;\n"
           "        *)\n"
           "          P=$(printf '%s\\n' \"$B\" | /usr/bin/sed -n 's/.*[^0-9]\\([0-9][0-9]*\\)%.*/\\1/p' | "
           "/usr/bin/head -1)\n"
           "          if [ -n \"$P\" ] && [ \"$P\" -le \"$FLOOR\" ]; then\n"
           "            WANT=0\n"
           "            WHY=battery\n"
           "          fi\n"
           "          ;;\n"
           "      esac\n"
           "    fi\n"
           "  fi\n"
           "  if [ \"$WANT\" != \"$ON\" ]; then\n"
           "    \"$PMSET\" -a disablesleep \"$WANT\"\n"
           "    ON=$WANT\n"
           "    if [ \"$WANT\" = 1 ]; then\n"
           "      /bin/rm -f \"$REASON\"\n"
           "    elif [ -n \"$WHY\" ]; then\n"
           "      printf '%s\\n' \"$WHY\" > \"$REASON\" 2>/dev/null\n"
           "      /bin/rm -f armed\n"
           "    fi\n"
           "  fi\n"
           "  /bin/sleep \"$POLL\"\n"
           "done";
}

// The script contains `&&`, `<`-like redirections and quotes, so it is escaped before it goes in
// as the argument of `sh -c`. `KeepAlive` makes launchd start it again when it exits, and
// `RunAtLoad` starts it at boot without the app.
std::string daemonPlist(std::string_view script) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "  <key>Label</key><string>" +
           std::string(daemonLabel) +
           "</string>\n"
           "  <key>ProgramArguments</key>\n"
           "  <array>\n"
           "    <string>/bin/sh</string>\n"
           "    <string>-c</string>\n"
           "    <string>" +
           xmlEscape(script) +
           "</string>\n"
           "  </array>\n"
           "  <key>RunAtLoad</key><true/>\n"
           "  <key>KeepAlive</key><true/>\n"
           "  <key>ProcessType</key><string>Background</string>\n"
           "</dict>\n"
           "</plist>";
}

// The paths, the poll interval and the owner are fixed in the script at this moment. The user id
// is taken here, in the app's own process; taken inside the elevated command it would be root's,
// and the script's check of the folder's owner would not match the person.
std::string installCommand() {
    const std::string script =
        daemonScript(stateDirectory(), daemonDirectory(), pmsetPath, ::geteuid(), daemonPoll);
    // Base64 has no quotes, backslashes or newlines to escape, so the whole property list passes
    // through AppleScript and the shell unchanged.
    const std::string encoded = platform::Crypto::base64Encode(daemonPlist(script));
    const std::string run = shellQuote(daemonDirectory().string());
    const std::string plist = plistPath();
    // Launchd expects a daemon's property list to belong to root and not be writable by others, so
    // ownership and mode are set before loading. An already loaded copy is booted out first, since
    // bootstrapping it again would fail; that step's error is hidden because on a first
    // installation nothing is loaded. `load -w` is the fallback when bootstrap fails.
    return "/bin/mkdir -p " + run + "; /usr/sbin/chown root:wheel " + run + "; /bin/chmod 755 " + run + "; " +
           "echo " + encoded + " | /usr/bin/base64 -D > " + plist + "; " + "/usr/sbin/chown root:wheel " +
           plist + "; " + "/bin/chmod 644 " + plist + "; " + "/bin/launchctl bootout system " + plist +
           " 2>/dev/null; " + "/bin/launchctl bootstrap system " + plist + " " +
           "|| /bin/launchctl load -w " + plist;
}

// Turns the block off itself, because once the daemon is booted out nothing else would. The
// daemon's folder goes too, and with it the heartbeat and the last reason.
std::string uninstallCommand() {
    const std::string plist = plistPath();
    return "/usr/bin/pmset -a disablesleep 0; /bin/launchctl bootout system " + plist +
           " 2>/dev/null; /bin/launchctl unload -w " + plist + " 2>/dev/null; /bin/rm -f " + plist +
           "; /bin/rm -rf " + shellQuote(daemonDirectory().string());
}

// Two lines, the deadline and then the floor, in the order in which the script reads them with
// `sed`. `written` ends up holding the error of whichever step failed, so one log line serves
// both.
bool writeToken(int floor, double deadline) {
    auto written = platform::Files::createPrivateFolder(stateDirectory());
    if (written) {
        // The cast drops the fraction, and it matters: the script takes a deadline with a decimal
        // point as not a number and would run without a limit. The write is atomic because the
        // daemon may read the file at any moment.
        auto token =
            platform::Files::writeAtomically(tokenPath(), std::to_string(static_cast<long long>(deadline)) +
                                                              "\n" + std::to_string(floor) + "\n");
        if (!token) {
            written = std::unexpected(token.error());
        }
    }
    if (!written) {
        Log::write("stay-awake: could not write the token: " + written.error().message());
        return false;
    }
    return true;
}

// The script call lasts as long as the password dialog is open, so it runs on a background queue.
void runAsAdministrator(const std::string& command, Completion completion) {
    std::string source =
        "do shell script \"" + appleScriptEscape(command) + "\" with administrator privileges";
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([source = std::move(source), completion = std::move(completion)] {
            auto error = platform::Desktop::current().launchServices().runAppleScript(source);
            std::optional<std::string> text;
            if (error) {
                // The form is "message (number)", with "?" for a missing part. `installed` and
                // `installFailureText` search this text for error numbers, so the number has to
                // stay in it.
                text = error->message.value_or("?") + " (" +
                       (error->number ? std::to_string(*error->number) : std::string("?")) + ")";
            }
            // Callers write settings and continue arming in their completion, which belongs on the
            // main thread.
            platform::DispatchQueue::main().async([completion, text] { completion(text); });
        });
}

// Lowercased first, so that "Password" in the system's message matches as well. What is recognized
// here becomes the full-sentence refusal; the rest becomes a short fragment that `failureText`
// completes.
InterfaceText installFailureText(std::string_view error) {
    std::string lowered = platform::Text::lowercased(error);
    if (lowered.find("-60005") != std::string::npos || lowered.find("-60007") != std::string::npos ||
        lowered.find("password") != std::string::npos) {
        return passwordRefused;
    }
    return TableText{"stayAwake.failed.install", "не вышло поставить службу запрета сна"};
}

// The token and the deadline are cleared before the password is asked for, so they stay cleared
// when the command fails. With the token gone, a daemon that starts later does not raise the block
// again.
void releaseManually(Completion completion) {
    removeToken();
    setUntil(0);
    runAsAdministrator(std::string(releaseCommand), [completion](std::optional<std::string> error) {
        Log::write(error ? "stay-awake: could not release the block: " + *error
                         : std::string("stay-awake: block released manually"));
        completion(error);
    });
}

// As in `releaseManually`, the app's own traces go first, here with the switch as well, and they
// do not come back if the removal fails.
void uninstall(Completion completion) {
    removeToken();
    setLidClosedEnabled(false);
    setUntil(0);
    runAsAdministrator(uninstallCommand(), [completion](std::optional<std::string> error) {
        Log::write(error ? "stay-awake: daemon removal failed: " + *error
                         : std::string("stay-awake: daemon removed, nothing left in the system"));
        completion(error);
    });
}

// The reason file is the daemon's (root's); a reason is taken once, by its modification time.
std::optional<std::string> takeLastEndReason() {
    const auto path = platform::Files::systemPath(reasonPath());
    // Reads with a limit of 65536 bytes, although the script writes a single word.
    auto text = platform::Files::read(path, 64 << 10);
    auto modified = modificationTime(path);
    if (!text || !modified) {
        return std::nullopt;
    }
    auto& defaults = platform::Defaults::standard();
    // Comparing doubles for equality works because the stored number came from the same
    // calculation on the same file time. When the daemon writes a new reason, the time changes and
    // the reason is reported once more. An empty file is marked as seen too.
    if (defaults.doubleValue(reasonSeenKey) == *modified) {
        return std::nullopt;
    }
    (void)defaults.set(reasonSeenKey, *modified);
    std::string reason = trimmed(*text);
    return reason.empty() ? std::nullopt : std::optional(reason);
}

MarletDialogSpecification orphanDialog() {
    return MarletDialogSpecification::fromButtons(
        TableText{"stayAwake.orphan.title", "Mac сейчас не заснёт"}, "moon.zzz",
        {TableText{"stayAwake.orphan.body",
                   "Запрет сна остался с прошлого раза, и снять его по сроку теперь некому."}},
        {MarletDialogButton{"release", TableText{"stayAwake.orphan.release", "Вернуть сон"},
                            MarletDialogRole::refuse},
         MarletDialogButton{"keep", TableText{"stayAwake.orphan.keep", "Держать дальше"},
                            MarletDialogRole::primary}});
}

namespace detail {

// The deadline is worked out once and passed along, so the token and the stored `until` agree.
// Time spent at the password dialog therefore counts towards the chosen hours.
void armDaemon(const ArmCompletion& completion) {
    const double deadline = deadlineFromNow();
    const int floor = batteryFloor();
    // The token comes before the installation, so that a newly started daemon finds it on its
    // first pass.
    if (!writeToken(floor, deadline)) {
        return completion(Failed{TableText{"stayAwake.failed.token", "не смогла записать отметку срока"}});
    }
    Log::write("stay-awake: token set (term " +
               (hours() == 0 ? std::string("unlimited") : std::to_string(hours()) + " h") +
               ", battery floor " + std::to_string(floor) + "%)");
    // An installed daemon looks for the token every 3 seconds, well within the 15 readings of the
    // wait, so no password is needed.
    if (daemonInstalled()) {
        return confirmArmed(completion, deadline);
    }
    Log::write("stay-awake: no daemon, installing (the only time a password is asked)");
    runAsAdministrator(installCommand(), [completion, deadline](std::optional<std::string> error) {
        installed(completion, deadline, error);
    });
}

// Returns at once; the daemon lifts the block on a later pass. The wait takes 12 readings, about
// 11 seconds, and its outcome goes to the log only.
void disarmDaemon() {
    removeToken();
    setUntil(0);
    Log::write("stay-awake: token removed, waiting for the watchdog");
    waitForSleepDisabled(
        false,
        [](bool off) {
            Log::write(off ? "stay-awake: sleep block released, the machine sleeps again"
                           : "stay-awake: ⚠ token removed, but SleepDisabled is still on - the watchdog "
                             "seems absent");
        },
        std::make_shared<int>(releaseReadings));
}

bool restoreDaemon() {
    holdSystemAwake(lidClosedEnabled());
    if (auto reason = takeLastEndReason()) {
        Log::write("stay-awake: last session ended - " + reasonText(*reason));
        // The daemon can end a hold while the app is not running, which leaves the switch on and
        // an old deadline stored. Both are brought into line here, so the status does not read
        // `enabledButOff` after a normal end.
        if (*reason != "token" && lidClosedEnabled()) {
            setLidClosedEnabled(false);
            setUntil(0);
        }
    }
    Log::write(std::string("stay-awake: SleepDisabled=") + (sleepDisabled() == true ? "1" : "0") +
               " lid-causes-sleep=" + lidWord(lidCausesSleep()) + " token=" + (tokenExists() ? "yes" : "no") +
               " watchdog=" + (daemonAlive() ? "alive" : "no"));
    // Only reports the orphan and leaves the block in place; the true result lets the launch ask
    // the person what to do.
    if (isOrphan()) {
        Log::write("stay-awake: ⚠ SLEEP BLOCK WITHOUT WATCHDOG - the machine will not sleep by itself on "
                   "term or battery");
        return true;
    }
    return false;
}

} // namespace detail
} // namespace marlet::StayAwake
