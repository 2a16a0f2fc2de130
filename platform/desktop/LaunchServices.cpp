#include "platform/desktop/LaunchServices.hpp"

namespace marlet::platform {
namespace {

// "/Library/LaunchDaemons/com.marlet.stay-awake.plist" names the job "com.marlet.stay-awake".
std::string labelOf(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    auto dot = name.rfind(".plist");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

LaunchServices::LoginItemStatus LaunchServices::loginItemStatus() const {
    std::lock_guard lock(mutex_);
    return loginItem_;
}

bool LaunchServices::registerLoginItem() {
    std::lock_guard lock(mutex_);
    loginItem_ = approvalRequired_ ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
    return !approvalRequired_;
}

bool LaunchServices::unregisterLoginItem() {
    std::lock_guard lock(mutex_);
    bool was = loginItem_ != LoginItemStatus::notRegistered;
    loginItem_ = LoginItemStatus::notRegistered;
    return was;
}

int LaunchServices::runLaunchctl(const std::vector<std::string>& arguments) {
    std::lock_guard lock(mutex_);
    launchctl_.push_back(arguments);
    if (arguments.size() < 2) {
        return 1;
    }
    const std::string& verb = arguments.front();
    const std::string& last = arguments.back();
    if (verb == "load" || verb == "bootstrap") {
        loaded_.insert(labelOf(last));
        return 0;
    }
    if (verb == "unload" || verb == "bootout") {
        return loaded_.erase(labelOf(last)) > 0 ? 0 : 113;
    }
    if (verb == "list") {
        return loaded_.contains(last) ? 0 : 113;
    }
    return 0;
}

std::vector<std::vector<std::string>> LaunchServices::launchctlRuns() const {
    std::lock_guard lock(mutex_);
    return launchctl_;
}

bool LaunchServices::isJobLoaded(const std::string& label) const {
    std::lock_guard lock(mutex_);
    return loaded_.contains(label);
}

LaunchServices::ShellResult LaunchServices::runPrivilegedShell(const std::string& script) {
    std::lock_guard lock(mutex_);
    scripts_.push_back(script);
    return shellResult_;
}

std::vector<std::string> LaunchServices::privilegedScripts() const {
    std::lock_guard lock(mutex_);
    return scripts_;
}

void LaunchServices::setLoginItemApprovalRequired(bool required) {
    std::lock_guard lock(mutex_);
    approvalRequired_ = required;
}

void LaunchServices::setPrivilegedShellResult(ShellResult result) {
    std::lock_guard lock(mutex_);
    shellResult_ = std::move(result);
}

void LaunchServices::setJobLoaded(const std::string& label, bool loaded) {
    std::lock_guard lock(mutex_);
    if (loaded) {
        loaded_.insert(label);
    } else {
        loaded_.erase(label);
    }
}

} // namespace marlet::platform
