#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace marlet::platform {

// What runs processes on the system's behalf: the login item of this application, launchd jobs through
// the launchctl command, and shell scripts run with administrator privileges. Everything is recorded
// and answered as scripted; nothing is executed.
class LaunchServices {
public:
    enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

    struct ShellResult {
        int status = 0; // 0 done; -128 the person cancelled the password prompt
        std::string output;
        bool operator==(const ShellResult&) const = default;
    };

    LoginItemStatus loginItemStatus() const;
    bool registerLoginItem();
    bool unregisterLoginItem();

    // "load"/"bootstrap" and "unload"/"bootout" with a property list path load and unload the job whose
    // label the path names; "list <label>" answers 0 while it is loaded, else 113.
    int runLaunchctl(const std::vector<std::string>& arguments);
    std::vector<std::vector<std::string>> launchctlRuns() const;
    bool isJobLoaded(const std::string& label) const;

    ShellResult runPrivilegedShell(const std::string& script);
    std::vector<std::string> privilegedScripts() const;

    // Scripting.
    void setLoginItemApprovalRequired(bool required);
    void setPrivilegedShellResult(ShellResult result);
    void setJobLoaded(const std::string& label, bool loaded);

private:
    mutable std::mutex mutex_;
    LoginItemStatus loginItem_ = LoginItemStatus::notRegistered;
    bool approvalRequired_ = false;
    std::vector<std::vector<std::string>> launchctl_;
    std::set<std::string> loaded_;
    std::vector<std::string> scripts_;
    ShellResult shellResult_;
};

} // namespace marlet::platform
