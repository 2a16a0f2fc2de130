#pragma once

#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// What runs processes on the system's behalf: the login item of this application, launchd jobs
// through the launchctl command, and shell commands run through AppleScript with administrator
// privileges. Everything is recorded and answered as scripted; nothing is executed.
class LaunchServices {
public:
    // The login item's status, numbered as the service management framework numbers it.
    enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

    // What a command answered: its exit status and everything it wrote.
    struct ShellResult {
        int status = 0;
        std::string output;
        bool operator==(const ShellResult&) const = default;
    };

    // An AppleScript error: its message and number, each absent when the error has none.
    struct ScriptError {
        std::optional<std::string> message;
        std::optional<std::int64_t> number;
        bool operator==(const ScriptError&) const = default;
    };
    static constexpr std::int64_t userCanceled = -128;
    static constexpr std::int64_t syntaxError = -2741;

    LoginItemStatus loginItemStatus() const;
    // The error's description when the framework refuses.
    std::expected<void, std::string> registerLoginItem();
    std::expected<void, std::string> unregisterLoginItem();

    // "load"/"bootstrap" and "unload"/"bootout" with a property list path or a service target
    // ("gui/501/com.local.veltane") load and unload the job whose label the last argument names;
    // "list <label>" answers 0 while it is loaded, else 113.
    ShellResult runLaunchctl(const std::vector<std::string>& arguments);
    std::vector<std::vector<std::string>> launchctlRuns() const;
    bool isJobLoaded(const std::string& label) const;

    // Compiles and runs an AppleScript. Only `do shell script "<command>" with administrator
    // privileges` is understood (the command with its backslashes and quotes escaped): the command
    // is recorded and answered as scripted. None when it ran, else the error.
    std::optional<ScriptError> runAppleScript(std::string_view source);
    // The commands run with administrator privileges, unescaped.
    std::vector<std::string> privilegedScripts() const;

    // Scripting.
    void setLoginItemApprovalRequired(bool required);
    void setLoginItemStatus(LoginItemStatus status);
    // The next register or unregister fails with this description.
    void failNextLoginItemChange(std::string description);
    // A status other than 0 makes the privileged command fail with that number and the output as
    // its message (an empty output: no message).
    void setPrivilegedShellResult(ShellResult result);
    void setJobLoaded(const std::string& label, bool loaded);

private:
    std::optional<std::string> takeLoginItemFailure();

    mutable std::mutex mutex_;
    LoginItemStatus loginItem_ = LoginItemStatus::notRegistered;
    bool approvalRequired_ = false;
    std::optional<std::string> loginItemFailure_;
    std::vector<std::vector<std::string>> launchctl_;
    std::set<std::string> loaded_;
    std::vector<std::string> scripts_;
    ShellResult shellResult_;
};

} // namespace marlet::platform
