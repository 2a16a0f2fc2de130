#pragma once

#include "platform/foundation/FileLock.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Wait.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace marlet::platform {

// The Keychain's stand-in: generic-password items by service and account, kept in one private
// JSON file ("~/Library/Keychains/marlet-secrets.json", 0600, replaced atomically). Results are
// the Keychain's status codes. It never logs, and nothing it reports carries an item's data.
// Every call reads the file again when another process changed it, and changes are made under a
// lock on its folder that all processes share, so no process writes over another's items. While
// the file cannot be read, reads answer from what was read last and nothing is written; while
// another program's write of it has not settled, reads answer from what was read last (at a launch,
// from the last good copy), and a change is held beside the file (`held`) until it is written over
// what that program wrote, by this run or, after a quit, the next.
//
// Tests script what the person and the system would do: an item that is not released to this
// build (a quiet read is refused; a read that may ask shows a dialog the test answers), and a
// forced status for the next call of an operation.
class SecretStore {
public:
    using Status = std::int32_t;
    static constexpr Status success = 0;
    static constexpr Status userCanceled = -128;
    static constexpr Status ioError = -36; // the store's file cannot be read or written
    static constexpr Status param = -50;   // an attribute that cannot be stored (text not UTF-8)
    static constexpr Status authFailed = -25293;
    static constexpr Status duplicateItem = -25299;
    static constexpr Status itemNotFound = -25300;
    static constexpr Status interactionNotAllowed = -25308;
    // No status of the Keychain's: the stand-in's file is being written by another program, and the
    // change holds (reads give it) and is kept beside the file, to be saved once it settles.
    static constexpr Status held = 1;
    // Whether a change holds, saved or held: a quit loses neither.
    static constexpr bool holds(Status status) { return status == success || status == held; }

    enum class Accessibility { whenUnlocked, afterFirstUnlockThisDeviceOnly };
    enum class Interaction { allowed, notAllowed };
    enum class Operation { add, update, copy, remove };
    // How the person answers the dialog; `pending` leaves it open until `answerDialog`.
    enum class Answer { allow, deny, pending };

    // One item; items that synchronise are a set of their own and never match other queries.
    struct Query {
        std::string service;
        std::string account;
        bool synchronizable = false;
    };
    struct Attributes {
        std::string data;
        Accessibility accessible = Accessibility::whenUnlocked;
        std::optional<std::string> accessDescriptor =
            std::nullopt; // the access list trusting this app, when made
    };
    struct CopyResult {
        Status status = itemNotFound;
        std::optional<std::string> data;
    };

    // Posted, from the main queue, when the store's file settled undecodable and was set aside:
    // userInfo "file", "setAside" (empty when it could not be moved) and "reason" (why not). What
    // this process held (at a launch, the last good copy) stays and is written in its place.
    static constexpr std::string_view didSetAsideNotification = "MarletSecretStoreDidSetAside";

    SecretStore(); // the file under the platform's home
    explicit SecretStore(std::filesystem::path file);

    static SecretStore& shared();
    const std::filesystem::path& file() const { return file_; }

    Status add(const Query& query, Attributes attributes);
    // Replaces the data; the other attributes stay as the item was made.
    Status update(const Query& query, std::string data);
    // May block while a dialog is open when interaction is allowed.
    CopyResult copy(const Query& query, Interaction interaction = Interaction::allowed);
    Status remove(const Query& query);

    // The item's attributes as stored, for tests to check; no status, no dialog.
    std::optional<Attributes> attributes(const Query& query);

    // Scripting. The next call of `operation` returns `status` and changes nothing.
    void forceNextStatus(Operation operation, Status status);
    // The item is not released to this build: quiet reads get `quietStatus`, and a read that may
    // ask shows a dialog answered with `answer`. Allowing releases the item; removing it forgets this.
    void requireAnswer(const Query& query, Answer answer = Answer::pending,
                       Status quietStatus = interactionNotAllowed);
    // Answers the dialog that has been open longest with `allow` or `deny`; false when none is open.
    bool answerDialog(Answer answer);
    int openDialogs() const;
    int dialogsShown() const;

private:
    using Key = std::tuple<std::string, std::string, bool>;
    struct Unreleased {
        Answer answer;
        Status quietStatus;
    };
    struct Dialog {
        std::optional<Answer> answer;
    };

    static Key keyOf(const Query& query) { return {query.service, query.account, query.synchronizable}; }
    std::optional<Status> takeForced(Operation operation);
    // The items of the file's text; none when it is not a file this store wrote.
    static std::optional<std::map<Key, Attributes>> decode(std::string_view text);
    static Json entryOf(const Key& key);
    static SettledRead::Options fileOptions(const std::filesystem::path& file);
    // Reads the file when it changed since it was read or written; false (ioError) when it cannot
    // be read, or, on a first read, has not settled and left no last good copy. A first read takes
    // the changes a run before held beside the file, and writes them once the file settled.
    bool refreshLocked();
    // Takes what a look at the file found: its items with the changes not yet written over them.
    void takeLocked(const SettledRead::Found& found);
    // For reads: whether the items in memory may answer.
    bool readableLocked();
    // For changes: the lock all processes share, with memory brought up to the file; none on failure.
    std::optional<FileLock> beginChangeLocked();
    // Saves the change of `key`; on failure the change is undone so memory matches the file. While
    // the file has not settled, the change holds and is kept beside the file (`held`).
    Status saveLocked(const Key& key, std::map<Key, Attributes> before);
    bool writeLocked();
    // The changes not yet in the file, as they are held beside it, and back.
    using Pending = std::map<Key, std::optional<Attributes>>;
    static std::string encodePending(const Pending& pending);
    static Pending pendingFrom(std::string_view text);
    // Keeps this store's changes beside the file over those another copy of the app keeps there; the
    // caller holds the folder's lock.
    bool keepHeldLocked();
    // Another program's write of the file settled: runs on the watch's queue.
    void settled(const SettledRead::Found& found);
    Answer waitForAnswer(std::unique_lock<std::mutex>& lock, Answer scripted);

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    bool loaded_ = false;
    bool settling_ = false;
    std::map<Key, Attributes> items_;
    // The changes not yet in the file: each item as changed, or none when removed.
    Pending pending_;
    std::map<Operation, std::deque<Status>> forced_;
    std::map<Key, Unreleased> unreleased_;
    std::deque<std::shared_ptr<Dialog>> dialogs_;
    Condition dialogAnswered_;
    int dialogsShown_ = 0;
    SettledRead onDisk_; // last: its watch ends before the rest goes
};

} // namespace marlet::platform
