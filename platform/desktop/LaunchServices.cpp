/*
 * Answers login-item, launchctl and AppleScript requests from state in memory, guarded by one
 * mutex. Job labels in loaded_ connect the launchctl verbs with setJobLoaded and isJobLoaded. A
 * privileged script is first reduced to its bare command, then recorded and answered from the
 * preset shell result.
 */
#include "platform/desktop/LaunchServices.hpp"

namespace marlet::platform {
namespace {

// "/Library/LaunchDaemons/com.marlet.stay-awake.plist" and "gui/501/com.marlet.stay-awake" name the
// job "com.marlet.stay-awake".
std::string labelOf(const std::string& target) {
    // A target without a slash is kept whole, since npos + 1 wraps to 0.
    std::string name = target.substr(target.rfind('/') + 1);
    return name.ends_with(".plist") ? name.substr(0, name.size() - 6) : name;
}

// The command of `do shell script "<escaped>" with administrator privileges`, unescaped.
std::optional<std::string> privilegedCommand(std::string_view source) {
    constexpr std::string_view head = "do shell script \"";
    constexpr std::string_view tail = "\" with administrator privileges";
    // The length test matters because head and tail can share one quote: `do shell script " with
    // administrator privileges` passes both matches with 47 characters where 48 are needed, and
    // the subtraction below would wrap.
    if (!source.starts_with(head) || !source.ends_with(tail) || source.size() < head.size() + tail.size()) {
        return std::nullopt;
    }
    std::string_view escaped = source.substr(head.size(), source.size() - head.size() - tail.size());
    std::string command;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c == '"') {
            return std::nullopt; // the string ended early
        }
        if (c == '\\') {
            // A backslash at the very end has nothing to escape, so the script is rejected.
            if (++i == escaped.size()) {
                return std::nullopt;
            }
            c = escaped[i];
        }
        command += c;
    }
    return command;
}

} // namespace

LaunchServices::LoginItemStatus LaunchServices::loginItemStatus() const {
    std::lock_guard lock(mutex_);
    return loginItem_;
}

// The caller must hold mutex_; locking here again would deadlock. The swap empties the member, so
// a preset failure is used up by one change.
std::optional<std::string> LaunchServices::takeLoginItemFailure() {
    std::optional<std::string> failure;
    failure.swap(loginItemFailure_);
    return failure;
}

// A preset failure returns before the status is touched, so the login item stays as it was.
std::expected<void, std::string> LaunchServices::registerLoginItem() {
    std::lock_guard lock(mutex_);
    if (auto failure = takeLoginItemFailure()) {
        return std::unexpected(*failure);
    }
    loginItem_ = approvalRequired_ ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
    return {};
}

std::expected<void, std::string> LaunchServices::unregisterLoginItem() {
    std::lock_guard lock(mutex_);
    if (auto failure = takeLoginItemFailure()) {
        return std::unexpected(*failure);
    }
    loginItem_ = LoginItemStatus::notRegistered;
    return {};
}

LaunchServices::ShellResult LaunchServices::runLaunchctl(const std::vector<std::string>& arguments) {
    std::lock_guard lock(mutex_);
    // Recorded before any check, so runs with too few arguments are listed too.
    launchctl_.push_back(arguments);
    if (arguments.size() < 2) {
        return {64, "Usage: launchctl <subcommand> ... | help [subcommand]\n"};
    }
    const std::string& verb = arguments.front();
    const std::string label = labelOf(arguments.back());
    if (verb == "load" || verb == "bootstrap") {
        // Loading a job that is already loaded succeeds and changes nothing.
        loaded_.insert(label);
        return {};
    }
    if (verb == "unload" || verb == "bootout") {
        if (loaded_.erase(label) > 0) {
            return {};
        }
        return {113, "Could not find service \"" + label + "\" in domain for port\n"};
    }
    if (verb == "list") {
        // The argument is compared as given, without labelOf, so a path or service target does not
        // match here.
        return loaded_.contains(arguments.back()) ? ShellResult{} : ShellResult{113, ""};
    }
    // Other verbs succeed with no output and leave the jobs alone.
    return {};
}

std::vector<std::vector<std::string>> LaunchServices::launchctlRuns() const {
    std::lock_guard lock(mutex_);
    return launchctl_;
}

bool LaunchServices::isJobLoaded(const std::string& label) const {
    std::lock_guard lock(mutex_);
    return loaded_.contains(label);
}

// Parsing needs no shared state and runs before the lock. A script that does not parse is not
// recorded.
std::optional<LaunchServices::ScriptError> LaunchServices::runAppleScript(std::string_view source) {
    auto command = privilegedCommand(source);
    if (!command) {
        return ScriptError{"Expected end of line but found unknown token.", syntaxError};
    }
    std::lock_guard lock(mutex_);
    // The command is recorded whatever its result, so privilegedScripts also lists those that
    // failed.
    scripts_.push_back(*command);
    if (shellResult_.status == 0) {
        return std::nullopt;
    }
    // Status 1 with output "denied" becomes message "denied" and number 1.
    return ScriptError{shellResult_.output.empty() ? std::nullopt : std::optional(shellResult_.output),
                       shellResult_.status};
}

std::vector<std::string> LaunchServices::privilegedScripts() const {
    std::lock_guard lock(mutex_);
    return scripts_;
}

void LaunchServices::setLoginItemApprovalRequired(bool required) {
    std::lock_guard lock(mutex_);
    approvalRequired_ = required;
}

void LaunchServices::setLoginItemStatus(LoginItemStatus status) {
    std::lock_guard lock(mutex_);
    loginItem_ = status;
}

// A second call before the next change replaces the first description; failures do not queue up.
void LaunchServices::failNextLoginItemChange(std::string description) {
    std::lock_guard lock(mutex_);
    loginItemFailure_ = std::move(description);
}

void LaunchServices::setPrivilegedShellResult(ShellResult result) {
    std::lock_guard lock(mutex_);
    shellResult_ = std::move(result);
}

// The label is used as given, while runLaunchctl shortens paths and targets first, so pass the
// bare label here.
void LaunchServices::setJobLoaded(const std::string& label, bool loaded) {
    std::lock_guard lock(mutex_);
    if (loaded) {
        loaded_.insert(label);
    } else {
        loaded_.erase(label);
    }
}

} // namespace marlet::platform
