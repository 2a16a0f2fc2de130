#include "platform/desktop/Workspace.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Clock.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace marlet::platform {
namespace fs = std::filesystem;

Workspace::Workspace(Desktop& desktop) : desktop_(desktop) {
    RunningApplication own;
    own.pid = ::getpid();
    own.launchDate = Clock::active().now();
    entries_.push_back(
        Entry{own, nullptr, std::make_shared<AXApplicationNode>(own.pid, "", std::nullopt, false)});
}

// This process names itself from its main bundle, which tests may point elsewhere at any time. The
// bundle is read outside the model lock: the platform's lock comes before it.
RunningApplication Workspace::named(RunningApplication record) {
    // Records of other processes pass through unchanged.
    if (record.pid == ::getpid()) {
        const Bundle& bundle = Bundle::main();
        record.bundleIdentifier = bundle.bundleIdentifier();
        const Json* name = bundle.infoValue("CFBundleName");
        // The name falls back from CFBundleName to the executable's file name, and to an empty
        // string when there is no executable path either.
        record.localizedName = name && name->is_string()
                                   ? name->get<std::string>()
                                   : bundle.executablePath().value_or("").filename().string();
        record.bundlePath =
            bundle.isApplication() ? std::optional(bundle.bundlePath().string()) : std::nullopt;
        if (auto executable = bundle.executablePath()) {
            record.executablePath = executable->string();
        }
    }
    return record;
}

std::vector<RunningApplication> Workspace::named(std::vector<RunningApplication> records) {
    for (auto& record : records) {
        record = named(std::move(record));
    }
    return records;
}

std::optional<RunningApplication> Workspace::named(std::optional<RunningApplication> record) {
    return record ? std::optional(named(std::move(*record))) : std::nullopt;
}

// The caller holds the model lock. The pointer leads into entries_, so adding or erasing an entry
// may invalidate it.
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
    std::vector<RunningApplication> out;
    {
        std::lock_guard lock(desktop_.modelMutex());
        for (const auto& entry : entries_) {
            out.push_back(entry.record);
        }
    }
    return named(std::move(out));
}

// The table is asked first. Only a pid it lacks is looked up among the real processes, after the
// lock is released, so file system reads don't hold up other users of the model.
std::optional<RunningApplication> Workspace::runningApplication(int pid) const {
    std::optional<RunningApplication> out;
    {
        std::lock_guard lock(desktop_.modelMutex());
        if (const Entry* entry = find(pid)) {
            out = entry->record;
        }
    }
    return out ? named(std::move(out)) : applicationProcess(pid);
}

// Another process of this user whose executable lies in an application bundle: a second copy of
// the app is such a process, and the system knows it as a running application.
std::optional<RunningApplication> Workspace::applicationProcess(int pid) {
    // For pid 1234 this is "/proc/1234", whose owner tells the process's user and whose "exe" link
    // names its executable.
    const fs::path proc = "/proc/" + std::to_string(pid);
    struct stat info {};
    std::error_code error;
    if (pid <= 0 || ::stat(proc.c_str(), &info) != 0 || info.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    // With the error code, a process that has just ended or a link that can't be read gives no
    // result instead of an exception.
    fs::path executable = fs::read_symlink(proc / "exe", error);
    auto bundle = error ? std::nullopt : std::optional(Bundle::containing(executable));
    // There are two layers to test: the outer optional is empty when the link could not be read,
    // the inner result when no bundle contains the executable.
    if (!bundle || !*bundle || !(*bundle)->isApplication()) {
        return std::nullopt;
    }
    RunningApplication record;
    record.pid = pid;
    record.bundleIdentifier = (*bundle)->bundleIdentifier();
    const Json* name = (*bundle)->infoValue("CFBundleName");
    // Unlike in named, a bundle without a CFBundleName string leaves the name unset.
    record.localizedName = name && name->is_string() ? std::optional(name->get<std::string>()) : std::nullopt;
    record.activationPolicy = ActivationPolicy::accessory;
    record.bundlePath = (*bundle)->bundlePath().string();
    record.executablePath = executable.string();
    return record;
}

std::optional<RunningApplication> Workspace::frontmostApplication() const {
    std::optional<RunningApplication> out;
    {
        std::lock_guard lock(desktop_.modelMutex());
        if (const Entry* entry = frontmost_ ? find(*frontmost_) : nullptr) {
            out = entry->record;
        }
    }
    return named(std::move(out));
}

// Gives the bare pid without reading the bundle, unlike frontmostApplication.
std::optional<int> Workspace::frontmostPid() const {
    std::lock_guard lock(desktop_.modelMutex());
    return frontmost_;
}

RunningApplication Workspace::currentApplication() const {
    RunningApplication out;
    {
        std::lock_guard lock(desktop_.modelMutex());
        // find can't return null here: the constructor adds this process's entry and terminate
        // refuses to remove an entry without an app.
        out = find(::getpid())->record;
    }
    return named(std::move(out));
}

// The caller holds the model lock, has made sure that pid is in the table, and posts the notes
// after unlocking. Going from 50001 to 50002 notes the deactivation of 50001 and then the
// activation of 50002. Each note copies the record after its flags have changed, so observers see
// the new state.
void Workspace::activateLocked(int pid, std::vector<Note>& notes) {
    if (frontmost_ == pid) {
        return;
    }
    // With no frontmost application, as after the frontmost one terminates, there is nothing to
    // deactivate and only the activation is noted.
    if (Entry* old = frontmost_ ? find(*frontmost_) : nullptr) {
        old->record.isActive = false;
        old->root->setFrontmost(false);
        if (old->app) {
            old->app->setActive(false);
        }
        notes.push_back(Note{didDeactivateApplication, old->record});
    }
    Entry* entry = find(pid);
    frontmost_ = pid;
    entry->record.isActive = true;
    entry->record.isHidden = false;
    entry->root->setFrontmost(true);
    if (entry->app) {
        entry->app->setActive(true);
    }
    notes.push_back(Note{didActivateApplication, entry->record});
}

bool Workspace::activate(int pid) {
    std::vector<Note> notes;
    {
        std::lock_guard lock(desktop_.modelMutex());
        // activateLocked uses the entry without checking it, so an unknown pid has to be turned
        // away here.
        if (!find(pid)) {
            return false;
        }
        activateLocked(pid, notes);
    }
    post(notes);
    // An application that was already frontmost also gives true, but without notifications.
    return true;
}

bool Workspace::openURL(const std::string& url) {
    bool opened = false;
    {
        std::lock_guard lock(desktop_.modelMutex());
        // The request is recorded even when the scripted answer is a refusal.
        openedURLs_.push_back(url);
        opened = openURLAnswer_;
    }
    // The system settings are called after the model lock is released. What they answer doesn't
    // affect the result, which is the scripted answer alone.
    if (opened) {
        (void)desktop_.systemSettings().open(url);
    }
    return opened;
}

void Workspace::activateFileViewerSelecting(std::vector<std::string> paths) {
    std::lock_guard lock(desktop_.modelMutex());
    // One call adds one list, so the recorded requests keep their grouping.
    revealed_.push_back(std::move(paths));
}

void Workspace::selectFile(const std::string& file, const std::string& rootPath) {
    std::lock_guard lock(desktop_.modelMutex());
    viewerRoots_.emplace_back(file, rootPath);
}

std::vector<std::pair<std::string, std::string>> Workspace::viewerRoots() const {
    std::lock_guard lock(desktop_.modelMutex());
    return viewerRoots_;
}

// Looks the path up exactly as launch recorded it. The contents outlive the application, since
// terminate does not remove them.
std::optional<Workspace::BundleContents> Workspace::bundleContents(const std::string& bundlePath) const {
    std::lock_guard lock(desktop_.modelMutex());
    auto it = bundles_.find(bundlePath);
    return it == bundles_.end() ? std::nullopt : std::optional(it->second);
}

// Registers the application, notes its launch and, if asked, brings it to the front, all under one
// lock, so no other thread sees a half-finished launch. The launch note comes before the notes of
// activation.
std::shared_ptr<StandInApp> Workspace::launch(StandInApp::Profile profile, bool activate) {
    std::vector<Note> notes;
    std::shared_ptr<StandInApp> app;
    {
        std::lock_guard lock(desktop_.modelMutex());
        int pid = nextPid_++;
        if (pid == ::getpid()) {
            pid = nextPid_++;
        }
        RunningApplication record;
        record.pid = pid;
        record.bundleIdentifier = profile.bundleIdentifier;
        record.localizedName = profile.localizedName;
        record.activationPolicy = profile.activationPolicy;
        if (profile.hasLaunchDate) {
            record.launchDate = Clock::active().now();
        }
        record.bundlePath = profile.bundlePath;
        if (profile.bundlePath) {
            // A later launch from the same path replaces the stored contents.
            bundles_[*profile.bundlePath] =
                BundleContents{profile.info, profile.frameworks, profile.frameworkHelpers};
            // For the path "/Applications/Notes.app" and the name "Notes" this gives
            // "/Applications/Notes.app/Contents/MacOS/Notes".
            record.executablePath =
                *profile.bundlePath + "/Contents/MacOS/" + profile.localizedName.value_or("app");
        }
        // The profile is moved away here, so everything needed from it has been copied before.
        app = std::make_shared<StandInApp>(desktop_, pid, std::move(profile));
        entries_.push_back(Entry{record, app, app->accessibilityRoot()});
        notes.push_back(Note{didLaunchApplication, record});
        // Accessory and other non-regular applications don't come to the front at launch, even
        // when activation is asked for.
        if (activate && record.activationPolicy == ActivationPolicy::regular) {
            activateLocked(pid, notes);
        }
    }
    post(notes);
    return app;
}

// Does nothing for an unknown pid or for this process, whose entry has no app. The termination
// note comes first, followed by the activation of a successor if there is one.
void Workspace::terminate(int pid) {
    std::vector<Note> notes;
    {
        std::lock_guard lock(desktop_.modelMutex());
        Entry* entry = find(pid);
        if (!entry || !entry->app) {
            return;
        }
        if (frontmost_ == pid) {
            entry->app->setActive(false);
            // Clearing this before a successor is activated keeps activateLocked from looking for
            // the departed application, so it gets a termination note but no deactivation note.
            frontmost_.reset();
        }
        // A copy, because the erase below ends the entry while the note still needs its record.
        RunningApplication record = entry->record;
        record.isTerminated = true;
        record.isActive = false;
        entry->root->markGone();
        // The entry's distance from the start of the vector gives its index, and with it the
        // iterator to erase.
        entries_.erase(entries_.begin() + (entry - entries_.data()));
        notes.push_back(Note{didTerminateApplication, record});
        if (!frontmost_) {
            // The most recently launched regular application comes to the front.
            for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
                // With 50001 regular, 50002 accessory and 50003 just terminated, the search from
                // the end skips 50002 and activates 50001. This process is passed over because it
                // has no app. If none fits, no application is frontmost.
                if (it->app && it->record.activationPolicy == ActivationPolicy::regular) {
                    activateLocked(it->record.pid, notes);
                    break;
                }
            }
        }
    }
    post(notes);
}

// Changes the record alone: no notification goes out, and a frontmost application stays frontmost
// whatever its new policy. An unknown pid is ignored.
void Workspace::setActivationPolicy(int pid, ActivationPolicy policy) {
    std::lock_guard lock(desktop_.modelMutex());
    if (Entry* entry = find(pid)) {
        entry->record.activationPolicy = policy;
    }
}

bool Workspace::isSessionOnConsole() const {
    std::lock_guard lock(desktop_.modelMutex());
    return onConsole_;
}

void Workspace::setSessionOnConsole(bool onConsole) {
    {
        std::lock_guard lock(desktop_.modelMutex());
        // Setting the same value again returns early, so a session notification stands for a real
        // change.
        if (onConsole_ == onConsole) {
            return;
        }
        onConsole_ = onConsole;
    }
    // Posted outside the block that holds the lock, so an observer that asks isSessionOnConsole
    // gets the new value.
    post(onConsole ? sessionDidBecomeActive : sessionDidResignActive);
}

bool Workspace::accessibilityDisplayShouldReduceMotion() const {
    std::lock_guard lock(desktop_.modelMutex());
    return reduceMotion_;
}

void Workspace::setReduceMotion(bool reduce) {
    {
        std::lock_guard lock(desktop_.modelMutex());
        if (reduceMotion_ == reduce) {
            return;
        }
        reduceMotion_ = reduce;
    }
    post(accessibilityDisplayOptionsDidChange);
}

// System notifications concern no application, so their user info stays null.
void Workspace::post(std::string_view systemNotification) {
    post({Note{systemNotification, std::nullopt}});
}

// Must be called without the model lock, since named reads the main bundle and observers may query
// the workspace. Notes go out in the order they were collected.
void Workspace::post(const std::vector<Note>& notes) {
    for (const Note& note : notes) {
        Json userInfo = nullptr;
        if (note.application) {
            userInfo = Json{{std::string(applicationKey), named(*note.application).toJson()}};
        }
        center_.post(note.name, this, std::move(userInfo));
        // This process's own activation is the application's news too.
        if (note.application && note.application->pid == ::getpid() &&
            (note.name == didActivateApplication || note.name == didDeactivateApplication)) {
            // Observers of the workspace's own center hear of the change before those of the
            // default center, where the sender is the application object instead of the workspace.
            NotificationCenter::defaultCenter().post(note.name == didActivateApplication
                                                         ? Application::didBecomeActive
                                                         : Application::didResignActive,
                                                     &desktop_.application());
        }
    }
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

// Unlike app, this has an answer for this process too, because its entry has a root from the
// start.
std::shared_ptr<AXApplicationNode> Workspace::accessibilityRoot(int pid) const {
    std::lock_guard lock(desktop_.modelMutex());
    const Entry* entry = find(pid);
    return entry ? entry->root : nullptr;
}

} // namespace marlet::platform

namespace marlet::platform {

// The caller holds the model lock for as long as it uses the pointers. The frontmost application
// leads and the rest follow from the latest launched to the earliest: with this process, 50001 and
// 50002 in the table and 50001 frontmost, the order is 50001, 50002, this process.
std::vector<const Workspace::Entry*> Workspace::frontToBack() const {
    std::vector<const Entry*> order;
    const Entry* front = frontmost_ ? find(*frontmost_) : nullptr;
    if (front) {
        order.push_back(front);
    }
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (&*it != front) {
            order.push_back(&*it);
        }
    }
    return order;
}

std::optional<int> Workspace::appAt(Point location) const {
    // This process's panels float above everything; its other windows take their application's place.
    auto own = desktop_.windows().windowAt(location);
    if (own && own->level() > WindowLevel::normal) {
        return ::getpid();
    }
    std::lock_guard lock(desktop_.modelMutex());
    for (const Entry* entry : frontToBack()) {
        if (entry->app ? entry->app->hasWindowAt(location) : own != nullptr) {
            return entry->record.pid;
        }
    }
    return std::nullopt;
}

std::vector<WindowInfo> Workspace::otherWindows() const {
    std::lock_guard lock(desktop_.modelMutex());
    std::vector<WindowInfo> out;
    for (const Entry* entry : frontToBack()) {
        // This process is left out, as Windows::onScreenWindowList adds its windows itself and
        // would otherwise need them from two places.
        if (entry->app) {
            auto windows = entry->app->windowInfos();
            out.insert(out.end(), windows.begin(), windows.end());
        }
    }
    return out;
}

} // namespace marlet::platform
