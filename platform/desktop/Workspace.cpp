#include "platform/desktop/Workspace.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"

#include <unistd.h>

namespace marlet::platform {

Workspace::Workspace(Desktop& desktop) : desktop_(desktop) {
    RunningApplication own;
    own.pid = ::getpid();
    own.bundleIdentifier = "com.marlet";
    own.localizedName = "Marlet";
    own.launchDate = Clock::active().now();
    entries_.push_back(
        Entry{own, nullptr, std::make_shared<AXApplicationNode>(own.pid, "Marlet", std::nullopt, false)});
}

Workspace::Entry* Workspace::find(int pid) {
    for (auto& entry : entries_) {
        if (entry.record.pid == pid) {
            return &entry;
        }
    }
    return nullptr;
}

const Workspace::Entry* Workspace::find(int pid) const {
    return const_cast<Workspace*>(this)->find(pid);
}

std::vector<RunningApplication> Workspace::runningApplications() const {
    std::lock_guard lock(desktop_.modelMutex());
    std::vector<RunningApplication> out;
    for (const auto& entry : entries_) {
        out.push_back(entry.record);
    }
    return out;
}

std::optional<RunningApplication> Workspace::runningApplication(int pid) const {
    std::lock_guard lock(desktop_.modelMutex());
    const Entry* entry = find(pid);
    return entry ? std::optional(entry->record) : std::nullopt;
}

std::optional<RunningApplication> Workspace::frontmostApplication() const {
    std::lock_guard lock(desktop_.modelMutex());
    const Entry* entry = frontmost_ ? find(*frontmost_) : nullptr;
    return entry ? std::optional(entry->record) : std::nullopt;
}

RunningApplication Workspace::currentApplication() const {
    std::lock_guard lock(desktop_.modelMutex());
    return find(::getpid())->record;
}

void Workspace::activateLocked(int pid, std::vector<WorkspaceNotification>& notes) {
    if (frontmost_ == pid) {
        return;
    }
    if (Entry* old = frontmost_ ? find(*frontmost_) : nullptr) {
        old->record.isActive = false;
        old->root->setFrontmost(false);
        if (old->app) {
            old->app->setActive(false);
        }
        notes.push_back(WorkspaceNotification{std::string(didDeactivateApplication), old->record});
    }
    Entry* entry = find(pid);
    frontmost_ = pid;
    entry->record.isActive = true;
    entry->record.isHidden = false;
    entry->root->setFrontmost(true);
    if (entry->app) {
        entry->app->setActive(true);
    }
    notes.push_back(WorkspaceNotification{std::string(didActivateApplication), entry->record});
}

bool Workspace::activate(int pid) {
    std::vector<WorkspaceNotification> notes;
    {
        std::lock_guard lock(desktop_.modelMutex());
        if (!find(pid)) {
            return false;
        }
        activateLocked(pid, notes);
    }
    for (auto& note : notes) {
        observers_.post(note.name, note);
    }
    return true;
}

bool Workspace::openURL(const std::string& url) {
    std::lock_guard lock(desktop_.modelMutex());
    openedURLs_.push_back(url);
    return openURLAnswer_;
}

void Workspace::activateFileViewerSelecting(std::vector<std::string> paths) {
    std::lock_guard lock(desktop_.modelMutex());
    revealed_.push_back(std::move(paths));
}

std::optional<Workspace::BundleContents> Workspace::bundleContents(const std::string& bundlePath) const {
    std::lock_guard lock(desktop_.modelMutex());
    auto it = bundles_.find(bundlePath);
    return it == bundles_.end() ? std::nullopt : std::optional(it->second);
}

std::shared_ptr<StandInApp> Workspace::launch(StandInApp::Spec spec, bool activate) {
    std::vector<WorkspaceNotification> notes;
    std::shared_ptr<StandInApp> app;
    {
        std::lock_guard lock(desktop_.modelMutex());
        int pid = nextPid_++;
        if (pid == ::getpid()) {
            pid = nextPid_++;
        }
        RunningApplication record;
        record.pid = pid;
        record.bundleIdentifier = spec.bundleIdentifier;
        record.localizedName = spec.localizedName;
        record.activationPolicy = spec.activationPolicy;
        record.launchDate = Clock::active().now();
        record.bundlePath = spec.bundlePath;
        if (spec.bundlePath) {
            bundles_[*spec.bundlePath] = BundleContents{spec.info, spec.frameworks};
            record.executablePath =
                *spec.bundlePath + "/Contents/MacOS/" + spec.localizedName.value_or("app");
        }
        app = std::make_shared<StandInApp>(desktop_, pid, std::move(spec));
        entries_.push_back(Entry{record, app, app->accessibilityRoot()});
        notes.push_back(WorkspaceNotification{std::string(didLaunchApplication), record});
        if (activate && record.activationPolicy == ActivationPolicy::regular) {
            activateLocked(pid, notes);
        }
    }
    for (auto& note : notes) {
        observers_.post(note.name, note);
    }
    return app;
}

void Workspace::terminate(int pid) {
    std::vector<WorkspaceNotification> notes;
    {
        std::lock_guard lock(desktop_.modelMutex());
        Entry* entry = find(pid);
        if (!entry || !entry->app) {
            return;
        }
        if (frontmost_ == pid) {
            entry->app->setActive(false);
            frontmost_.reset();
        }
        RunningApplication record = entry->record;
        record.isTerminated = true;
        record.isActive = false;
        entry->root->markGone();
        entries_.erase(entries_.begin() + (entry - entries_.data()));
        notes.push_back(WorkspaceNotification{std::string(didTerminateApplication), record});
        if (!frontmost_) {
            // The most recently launched regular application comes to the front.
            for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
                if (it->app && it->record.activationPolicy == ActivationPolicy::regular) {
                    activateLocked(it->record.pid, notes);
                    break;
                }
            }
        }
    }
    for (auto& note : notes) {
        observers_.post(note.name, note);
    }
}

void Workspace::setActivationPolicy(int pid, ActivationPolicy policy) {
    std::lock_guard lock(desktop_.modelMutex());
    if (Entry* entry = find(pid)) {
        entry->record.activationPolicy = policy;
    }
}

void Workspace::setOwnIdentity(std::string bundleIdentifier, std::string name,
                               std::optional<std::string> bundlePath) {
    std::lock_guard lock(desktop_.modelMutex());
    Entry* own = find(::getpid());
    own->record.bundleIdentifier = std::move(bundleIdentifier);
    own->record.localizedName = std::move(name);
    own->record.bundlePath = std::move(bundlePath);
}

void Workspace::post(std::string_view systemNotification) {
    observers_.post(std::string(systemNotification),
                    WorkspaceNotification{std::string(systemNotification), {}});
}

std::vector<std::string> Workspace::openedURLs() const {
    std::lock_guard lock(desktop_.modelMutex());
    return openedURLs_;
}

std::vector<std::vector<std::string>> Workspace::revealedFiles() const {
    std::lock_guard lock(desktop_.modelMutex());
    return revealed_;
}

void Workspace::setOpenURLAnswer(bool answer) {
    std::lock_guard lock(desktop_.modelMutex());
    openURLAnswer_ = answer;
}

std::shared_ptr<StandInApp> Workspace::app(int pid) const {
    std::lock_guard lock(desktop_.modelMutex());
    const Entry* entry = find(pid);
    return entry ? entry->app : nullptr;
}

std::shared_ptr<AXApplicationNode> Workspace::accessibilityRoot(int pid) const {
    std::lock_guard lock(desktop_.modelMutex());
    const Entry* entry = find(pid);
    return entry ? entry->root : nullptr;
}

} // namespace marlet::platform

namespace marlet::platform {

std::optional<int> Workspace::appAt(Point location) const {
    std::lock_guard lock(desktop_.modelMutex());
    std::vector<const Entry*> order;
    if (const Entry* front = frontmost_ ? find(*frontmost_) : nullptr) {
        order.push_back(front);
    }
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        order.push_back(&*it);
    }
    for (const Entry* entry : order) {
        if (entry->app && entry->app->hasWindowAt(location)) {
            return entry->record.pid;
        }
    }
    return std::nullopt;
}

} // namespace marlet::platform
