#pragma once

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsReader.hpp"
#include "platform/foundation/DefaultsWriter.hpp"
#include "platform/foundation/FileLock.hpp"
#include "platform/foundation/SettledRead.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>

namespace marlet::platform {

// One domain's keys in memory, loaded from its file on first use. Whose the domain is (Marlet's own,
// or another application's, which is only read) is fixed when it is made.
struct DefaultsDomain : std::enable_shared_from_this<DefaultsDomain> {
    DefaultsDomain(std::string name, std::filesystem::path file, SettledRead::Options options,
                   std::shared_ptr<std::atomic<std::uint64_t>> saves)
        : name(std::move(name)), file(std::move(file)), whose(options.whose), saves(std::move(saves)),
          onDisk(std::move(options)) {}

    const std::string name;
    const std::filesystem::path file;
    const SettledRead::Whose whose;
    bool own() const { return whose == SettledRead::Whose::own; }
    // How many times this process changed or saved the file of the domain's name, Marlet's own domain
    // or another's: what another application's domain read in this process must read again, once the
    // writer wrote it.
    const std::shared_ptr<std::atomic<std::uint64_t>> saves;

    mutable std::shared_mutex mutex; // guards everything below but `onDisk`
    Defaults::Dictionary values;
    bool loaded = false;
    std::optional<DefaultsError> failure; // a corrupt file stays reported until the domain is written
    // A file moved aside or found unreadable, posted once no lock is held.
    std::optional<DefaultsError> unannounced;
    bool unreadableAnnounced = false; // told once for as long as the file stays unreadable
    // Another application's domain: of the file its values came from, which a read compares with,
    // and the saves of this process it has seen.
    FileIdentity identity;
    std::uint64_t savesSeen = 0;
    // Keys whose stored value did not read, each as the file holds it (`"key": value`): written back
    // as it was until the key is set or removed, so a value this build cannot read is never lost.
    std::map<std::string, std::string, std::less<>> unreadKeys;
    std::set<std::string> keptCopies; // digests of the damage a copy of the file was kept for
    // The changes not yet in the file, each key's value or none for a removal: laid again over each
    // version of the file read before they are written, and held beside the file while it has not
    // settled.
    std::map<std::string, std::optional<Defaults::Value>, std::less<>> pending;
    bool settling = false; // the file is watched until it settles; nothing is written meanwhile
    // Why the last write of the domain's changes did not reach the file, until one does: what every
    // change made meanwhile is told.
    std::optional<DefaultsError> unsaved;

    std::mutex writeMutex; // keeps writes of the domain's file in order
    SettledRead onDisk;
};

// The domains of the process, shared by every Defaults of the same domain.
class DefaultsStore {
public:
    DefaultsStore(); // the preferences folder of the platform's home
    explicit DefaultsStore(std::filesystem::path folder);
    ~DefaultsStore(); // waits for its writes; a domain that outlives it is watched no more
    DefaultsStore(const DefaultsStore&) = delete;
    DefaultsStore& operator=(const DefaultsStore&) = delete;

    static DefaultsStore& current();

    const std::filesystem::path& folder() const { return folder_; }
    std::expected<std::shared_ptr<DefaultsDomain>, DefaultsError> domain(std::string_view name,
                                                                         SettledRead::Whose whose);

    // Calls `convert` with the domain's value for `key` under its read lock; absent when the key is
    // not there (or the domain cannot be read). Another application's domain is read again first
    // when its file changed.
    // The global domain behind a handle's own (`behind`) is read once, and again after this process
    // saved it: a fallback read costs no look at its file.
    template <class Convert>
    auto find(DefaultsDomain& domain, std::string_view key, Convert convert, bool behind = false)
        -> std::optional<decltype(convert(std::declval<const Defaults::Value&>()))> {
        std::shared_lock lock(domain.mutex);
        if (!domain.own() && !(behind && readSinceLastSave(domain))) {
            lock.unlock();
            refreshIfChanged(domain);
            lock.lock();
        } else if (!domain.loaded) {
            lock.unlock();
            ensureLoaded(domain);
            lock.lock();
        }
        auto it = domain.values.find(key);
        if (it == domain.values.end()) {
            return std::nullopt;
        }
        return convert(it->second);
    }
    // Whether the domain already holds `value` for `key` (none: holds no value), with nothing of it
    // waiting to be written: a change to it is none, and looks at no file.
    bool holds(DefaultsDomain& domain, std::string_view key, const std::optional<Defaults::Value>& value);
    // Keeps a copy of the domain's file once for `damage` (the stored text of what did not read)
    // and tells of it with the did-set-aside notice naming `key`, on the main thread; asked there, the
    // writer makes the copy. Called with no lock held.
    void keepDamagedCopy(DefaultsDomain& domain, const std::string& key, std::string_view damage,
                         std::string_view detail);
    // The domain's own keys as its file holds them now, with the changes not yet written.
    std::expected<Defaults::Dictionary, DefaultsError> snapshot(DefaultsDomain& domain);

    // Applies `change` and saves the domain; `change` returns the keys whose value it changed.
    // Observers hear of each changed key once the change holds. Processes writing the same domain
    // take turns: each starts from what the one before saved. While another program's write of the
    // file has not settled, the change is held beside the file (a `held` error tells so) and saved
    // once it has, over what that program wrote. A change made on the main thread holds at once and
    // is written on the platform's writer (`DefaultsWriter`), so the caller is told only what is known
    // then: the change holds (and is being saved), is held, or the last write failed; elsewhere the
    // write is the call's own and its outcome what the call returns.
    using Change = std::function<std::vector<std::string>(Defaults::Dictionary&)>;
    std::expected<void, DefaultsError> write(DefaultsDomain& domain, const Change& change);
    // Waits until every change made before it is written, and tells the first domain whose changes
    // are not in its file: held beside it, or why the write failed.
    std::expected<void, DefaultsError> flush();
    // The same for one domain's changes.
    std::expected<void, DefaultsError> flush(DefaultsDomain& domain);

private:
    // Loads another application's domain again when its file changed since it was read.
    void refreshIfChanged(DefaultsDomain& domain);
    // Whether another application's domain was read since this process last saved its file; the
    // caller holds its lock.
    static bool readSinceLastSave(const DefaultsDomain& domain);
    // Loads a domain not yet read; after a failure only writes and whole-domain reads try again. A
    // first read that took changes an earlier run held writes them once the file settled.
    void ensureLoaded(DefaultsDomain& domain);
    // Reads the file into the domain, with the changes held beside it at a first read; the caller
    // holds the domain's lock exclusively.
    void loadLocked(DefaultsDomain& domain);
    // Takes what a look at the file found as the base of the domain's values; lock held exclusively.
    void takeLocked(DefaultsDomain& domain, const SettledRead::Found& found);
    // The domain's values from `text`, with the changes not yet written laid over them.
    void baseLocked(DefaultsDomain& domain, std::string_view text);
    void unreadableLocked(DefaultsDomain& domain, FileError error);
    // Another program's write of the file settled: its text is the base, the file it broke is set
    // aside and told, and what is held is written. Runs on the watch's queue.
    void settled(const std::shared_ptr<DefaultsDomain>& domain, const SettledRead::Found& found);
    // Applies `change` to the domain in memory, where it holds from then on, read first if it was
    // not; `changed` gets the keys it changed. An error when the domain cannot be read.
    std::expected<void, DefaultsError> apply(DefaultsDomain& domain, const Change& change,
                                             std::vector<std::string>& changed);
    // Writes the domain's changes not yet in its file, under the domain's write order and the
    // folder's lock, over the file as it is now; what failed stays for the next change to be told.
    std::expected<void, DefaultsError> save(DefaultsDomain& domain);
    // Queues the save of the domain's changes on the writer; without a platform it runs at once.
    void queueSave(DefaultsDomain& domain);
    // What a change of the domain is told while its save is the writer's: the last write's failure,
    // or that it is held.
    static std::expected<void, DefaultsError> toldLocked(const DefaultsDomain& domain);
    // Keeps the outcome of a write for the changes made until the next one reaches the file; a write
    // that failed is told on the main thread, once for as long as it fails the same way.
    std::expected<void, DefaultsError> kept(DefaultsDomain& domain, std::expected<void, DefaultsError> saved);
    // Writes what the domain holds; the caller holds the write order and the folder's lock.
    std::expected<void, DefaultsError> persist(DefaultsDomain& domain, const FileResult<FileLock>& turn);
    // Keeps the changes not yet written beside the file, which has not settled, over those another
    // copy of the app keeps there; the caller holds the write order and the folder's lock.
    std::expected<void, DefaultsError> hold(DefaultsDomain& domain);
    // Keeps a copy of the file (once for the same damage) for the keys the load could not read and
    // notes the notice; the caller holds the domain's lock exclusively.
    void keepUnreadKeys(DefaultsDomain& domain, std::string_view text);
    // Posts the notice of a file the last load set aside or could not read, if any, and the changes
    // of `keys`, on the main thread; the caller holds no lock.
    void announce(DefaultsDomain& domain, const std::vector<std::string>& keys = {});
    // Runs `look`, a look at a domain's file and what the domain takes from it, on the platform's
    // reader when the main thread asks, and waits for it; elsewhere it is the caller's own.
    void offMain(const std::function<void()>& look);
    // Makes the preferences folder and takes the lock every process's writes share.
    FileResult<FileLock> lockFolder() const;

    const std::filesystem::path folder_;
    DefaultsWriter* writer_ = nullptr; // the platform's; none without a platform
    std::mutex mutex_;
    // By whose they are, then by name: another application's domain and Marlet's of the same name are
    // two, as another program's file and the one this process writes are.
    std::map<std::pair<SettledRead::Whose, std::string>, std::shared_ptr<DefaultsDomain>> domains_;
    std::map<std::string, std::shared_ptr<std::atomic<std::uint64_t>>, std::less<>> saves_;
};

} // namespace marlet::platform
