/*
 * Keeps secret items in a map that mirrors one JSON file. A change takes the folder's lock, brings
 * the map up to the file, edits it and passes through saveLocked, which writes the whole file or,
 * while another program's write is unsettled, keeps the change beside it. Changes the file lacks
 * stay in pending_ and are laid over whatever is read later. When the file settles, settled runs
 * on the watch's queue, merges and writes them. Methods ending in Locked expect mutex_ to be held;
 * it is let go only while copy waits on a dialog.
 */
#include "platform/foundation/SecretStore.hpp"

#include "platform/foundation/Json.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RawValues.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/OffMainThread.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet::platform {

namespace {

struct SecretsQueue {
    DispatchQueue queue{"com.marlet.secrets", QualityOfService::userInitiated};
};

// The file work of a call asked on the main thread runs on the store's queue while the main thread,
// which holds the store's lock for the call, waits for it.
template <class Work> auto offMain(Work work) -> decltype(work()) {
    return offMainThread([]() -> DispatchQueue& { return Platform::current().shared<SecretsQueue>().queue; },
                         work);
}

// Far more than the items of one account take.
constexpr std::size_t maximumFileBytes = 16 << 20;

// These names are what the file holds: itemJson writes them and decode parses them. Changing one
// makes decode refuse a whole file that still uses the old name.
constexpr RawValues<SecretStore::Accessibility, 2> accessibilityNames{{{
    {SecretStore::Accessibility::whenUnlocked, "whenUnlocked"},
    {SecretStore::Accessibility::afterFirstUnlockThisDeviceOnly, "afterFirstUnlockThisDeviceOnly"},
}}};

} // namespace

// Gives decode as the test of a sound file, so text it refuses is treated as a write in progress
// and not as an empty store.
SettledRead::Options SecretStore::fileOptions(const std::filesystem::path& file) {
    SettledRead::Options options{file, maximumFileBytes,
                                 [](std::string_view text) { return decode(text).has_value(); }};
    // The item count lets SettledRead doubt a file that decodes but has shrunk. With a last good
    // copy of five items, a smaller file holding three is reported unsettled until the watch finds
    // it unchanged.
    options.values = [](std::string_view text) {
        return decode(text).value_or(std::map<Key, Attributes>{}).size();
    };
    return options;
}

SecretStore::SecretStore() : SecretStore(Files::home() / "Library" / "Keychains" / "marlet-secrets.json") {}

// file_ is declared before onDisk_, so it is already set when fileOptions reads it; the parameter
// has been moved from by then.
SecretStore::SecretStore(std::filesystem::path file) : file_(std::move(file)), onDisk_(fileOptions(file_)) {}

SecretStore& SecretStore::shared() {
    return Platform::current().shared<SecretStore>();
}

// Statuses come out in the order they were queued, one for each call. Callers ask before any file
// work, so a forced call touches neither the file nor the items.
std::optional<SecretStore::Status> SecretStore::takeForced(Operation operation) {
    auto it = forced_.find(operation);
    if (it == forced_.end() || it->second.empty()) {
        return std::nullopt;
    }
    Status status = it->second.front();
    it->second.pop_front();
    return status;
}

// All or nothing: one bad entry refuses the whole text. Were it skipped instead, the next
// writeLocked would rewrite the file without it.
std::optional<std::map<SecretStore::Key, SecretStore::Attributes>>
SecretStore::decode(std::string_view text) {
    auto json = parseJson(text);
    const Json* list = json ? jsonArray(*json, "items") : nullptr;
    if (!list) {
        return std::nullopt;
    }
    std::map<Key, Attributes> items;
    for (const auto& entry : *list) {
        auto service = jsonString(entry, "service");
        auto account = jsonString(entry, "account");
        auto synchronizable = jsonBool(entry, "synchronizable");
        auto accessible = jsonString(entry, "accessible");
        auto access = accessible ? accessibilityNames.parse(*accessible) : std::nullopt;
        auto data = entry.is_object() && entry.contains("data") ? bytesFromJson(entry["data"]) : std::nullopt;
        if (!service || !account || !synchronizable || !access || !data) {
            return std::nullopt;
        }
        // The access descriptor may be absent, as itemJson leaves it out when there is none; the
        // other five fields are required.
        Attributes attributes{std::move(*data), *access, jsonString(entry, "accessDescriptor")};
        // emplace keeps the first entry and reports false for a second with the same key. Such a
        // text is refused, as choosing either entry would drop the other's data.
        if (!items.emplace(Key{*service, *account, *synchronizable}, std::move(attributes)).second) {
            return std::nullopt;
        }
    }
    return items;
}

Json SecretStore::entryOf(const Key& key) {
    return {
        {"service", std::get<0>(key)}, {"account", std::get<1>(key)}, {"synchronizable", std::get<2>(key)}};
}

bool SecretStore::refreshLocked() {
    // Stays true over repeated calls until some read gives items to start from, so a failed first
    // read is tried again in full.
    const bool first = !loaded_;
    if (first && pending_.empty()) {
        // What a run before changed while the file was being written holds over it.
        if (auto held = onDisk_.held()) {
            pending_ = pendingFrom(*held);
        }
    }
    // Once loaded, changed() gives nothing for the version last read or written, and memory then
    // stands as it is.
    auto found = first ? std::optional(onDisk_.read()) : onDisk_.changed();
    if (!found) {
        return true;
    }
    takeLocked(*found);
    // Changes left by an earlier run were just laid over the items by takeLocked, so they can be
    // written now. If the write fails, pending_ keeps them for a later one, which is why the
    // result is ignored.
    if (first && loaded_ && !settling_ && !pending_.empty() &&
        Files::createPrivateFolder(file_.parent_path())) {
        if (auto turn = FileLock::exclusive(file_.parent_path())) {
            (void)writeLocked();
        }
    }
    // An unsettled file still counts as success once items are loaded, so a change may go on and
    // be held. An unreadable one gives false even when the last good copy was loaded: reads may
    // answer, changes may not.
    return loaded_ && !found->is(SettledRead::Found::Kind::unreadable);
}

void SecretStore::takeLocked(const SettledRead::Found& found) {
    using Base = SettledRead::Answer::Base;
    const auto answer = SettledRead::answer(found, !loaded_);
    // Stays empty when the answer is to keep what is held or when nothing is known; items_ and
    // loaded_ are then left alone.
    std::optional<std::map<Key, Attributes>> items;
    if (answer.base == Base::text) {
        items = decode(answer.text);
    } else if (answer.base == Base::empty) {
        items.emplace();
    }
    if (items) {
        items_ = std::move(*items);
        // The file's items lack these changes, so they are applied again. With A and B in the
        // file, and B removed and C added in pending_, the result is A and C.
        for (const auto& [key, item] : pending_) {
            if (item) {
                items_.insert_or_assign(key, *item);
            } else {
                items_.erase(key);
            }
        }
        loaded_ = true;
    }
    // A file mid-write is no empty one: what is held answers until it settles.
    if (answer.changes == SettledRead::Answer::Changes::held && !settling_) {
        // The callback may use a bare this because onDisk_ is the last member: its destructor
        // waits for a running report and stops later ones before mutex_ and the maps are
        // destroyed.
        settling_ = onDisk_.whenSettled([this](const SettledRead::Found& settledAs) { settled(settledAs); });
    }
}

void SecretStore::settled(const SettledRead::Found& found) {
    // The watch already holds its report mutex here, and ending the watch takes that same mutex.
    // Code that holds mutex_ must therefore not end the watch, or the two could wait on each
    // other.
    std::lock_guard lock(mutex_);
    // Unsettled at the platform's end: what is held stays beside the file for the next run.
    settling_ = found.is(SettledRead::Found::Kind::unsettled);
    if (!Files::createPrivateFolder(file_.parent_path())) {
        return;
    }
    auto turn = FileLock::exclusive(file_.parent_path());
    // True only when the bad file was really moved away and there are items to put in its place.
    // If it could not be moved, it is not overwritten on this account.
    const bool restore = SettledRead::answer(found, !loaded_).restore && !items_.empty();
    if (found.is(SettledRead::Found::Kind::setAside)) {
        // Kept for a person to look at; the items this process holds are written in its place.
        Json notice{{"file", file_.string()},
                    {"setAside", found.setAside.string()},
                    {"reason", found.error ? found.error->reason() : ""}};
        // Told from the main queue, so that no one who hears it waits on this store's lock.
        DispatchQueue::main().async([notice = std::move(notice)] {
            NotificationCenter::defaultCenter().post(didSetAsideNotification, nullptr, notice);
        });
        if (!loaded_) {
            takeLocked(SettledRead::Found{});
        }
    } else {
        takeLocked(found);
    }
    // The file is looked at again under the folder's lock, since another process may have written
    // it after the report. That look may find it unsettled once more, and then the new watch takes
    // over. With no pending change and nothing to restore, the file is left untouched.
    if (!turn || !refreshLocked() || settling_ || (pending_.empty() && !restore)) {
        return;
    }
    (void)writeLocked();
}

bool SecretStore::readableLocked() {
    // A failed refresh still lets reads answer from memory if anything was ever loaded.
    return offMain([this] { return refreshLocked(); }) || loaded_;
}

// The lock comes before the refresh, so no process that honours it can write between this read and
// the caller's save. Callers must keep the returned lock until saveLocked is done.
std::optional<FileLock> SecretStore::beginChangeLocked() {
    return offMain([this]() -> std::optional<FileLock> {
        if (!Files::createPrivateFolder(file_.parent_path())) {
            return std::nullopt;
        }
        auto turn = FileLock::exclusive(file_.parent_path());
        if (!turn || !refreshLocked()) {
            return std::nullopt;
        }
        return std::move(*turn);
    });
}

namespace {

// Takes the key fields from entryOf and adds the rest. The file and the held changes share this
// shape, so decode can read both.
Json itemJson(const Json& key, const SecretStore::Attributes& attributes) {
    Json entry = key;
    entry["accessible"] = accessibilityNames.rawValue(attributes.accessible);
    entry["data"] = jsonFromBytes(attributes.data);
    if (attributes.accessDescriptor) {
        entry["accessDescriptor"] = *attributes.accessDescriptor;
    }
    return entry;
}

} // namespace

// Writes every item in memory, not just the changed one, so items_ must be up to date with the
// file first.
bool SecretStore::writeLocked() {
    Json list = Json::array();
    for (const auto& [key, attributes] : items_) {
        list.push_back(itemJson(entryOf(key), attributes));
    }
    const std::string text = dumpJson(Json{{"items", std::move(list)}}, 2);
    if (!onDisk_.write(text)) {
        return false;
    }
    // Each pending change is already part of items_ and so is now in the file. On a failed write
    // they stay pending.
    pending_.clear();
    return true;
}

std::string SecretStore::encodePending(const Pending& pending) {
    Json items = Json::array();
    Json removed = Json::array();
    for (const auto& [key, item] : pending) {
        if (item) {
            items.push_back(itemJson(entryOf(key), *item));
        } else {
            removed.push_back(entryOf(key));
        }
    }
    return dumpJson(Json{{"items", std::move(items)}, {"removed", std::move(removed)}}, 2);
}

// Reads back what encodePending wrote. Removals are taken one by one, and a malformed one is
// skipped; items go through decode, so one bad item drops all of them but leaves the removals.
SecretStore::Pending SecretStore::pendingFrom(std::string_view text) {
    Pending pending;
    auto json = parseJson(text);
    if (!json || !json->is_object()) {
        return pending;
    }
    if (const Json* removed = jsonArray(*json, "removed")) {
        for (const auto& entry : *removed) {
            auto service = jsonString(entry, "service");
            auto account = jsonString(entry, "account");
            auto synchronizable = jsonBool(entry, "synchronizable");
            if (service && account && synchronizable) {
                pending.insert_or_assign(Key{*service, *account, *synchronizable}, std::nullopt);
            }
        }
    }
    Json changed = Json::object();
    changed["items"] = json->contains("items") ? (*json)["items"] : Json::array();
    // Runs after the removals, so a key found in both lists ends as a changed item.
    for (auto& [key, item] : decode(dumpJson(changed)).value_or(std::map<Key, Attributes>{})) {
        pending.insert_or_assign(key, std::move(item));
    }
    return pending;
}

bool SecretStore::keepHeldLocked() {
    // Another copy of the app waiting for the same file keeps its changes there too: none is lost
    // should both quit before it settles.
    auto kept = onDisk_.held();
    Pending held = kept ? pendingFrom(*kept) : Pending{};
    for (const auto& [key, item] : pending_) {
        // For the same key this store's change wins; other keys stay. If A's removal and B are
        // kept and this store changed B and C, the result is A's removal, the new B, and C.
        held.insert_or_assign(key, item);
    }
    return onDisk_.keepHeld(encodePending(held)).has_value();
}

// Expects items_ to be changed already, with before as the copy from just ahead of that change.
SecretStore::Status SecretStore::saveLocked(const Key& key, std::map<Key, Attributes> before) {
    auto earlier = pending_.find(key);
    // The outer optional tells whether the key had a pending change, the inner one whether that
    // was an item or a removal. Both are needed to undo exactly: if an item was removed while held
    // and adding it again fails, the removal must be pending again.
    std::optional<std::optional<Attributes>> pendingBefore =
        earlier == pending_.end() ? std::nullopt : std::optional(earlier->second);
    auto item = items_.find(key);
    pending_.insert_or_assign(key, item == items_.end() ? std::nullopt : std::optional(item->second));
    if (offMain([this] { return settling_ ? keepHeldLocked() : writeLocked(); })) {
        // mutex_ is still held, so settled cannot have changed settling_ since the choice above.
        return settling_ ? held : success;
    }
    items_ = std::move(before);
    if (pendingBefore) {
        pending_.insert_or_assign(key, *pendingBefore);
    } else {
        pending_.erase(key);
    }
    return ioError;
}

SecretStore::Status SecretStore::add(const Query& query, Attributes attributes) {
    std::lock_guard lock(mutex_);
    if (auto forced = takeForced(Operation::add)) {
        return *forced;
    }
    // These are stored as JSON text, which must be UTF-8. The data is not checked, as it goes
    // through jsonFromBytes.
    if (!Text::isValidUtf8(query.service) || !Text::isValidUtf8(query.account) ||
        !Text::isValidUtf8(attributes.accessDescriptor.value_or(""))) {
        return param;
    }
    auto turn = beginChangeLocked();
    if (!turn) {
        return ioError;
    }
    auto before = items_;
    // emplace leaves an existing item as it was, so a duplicate returns with nothing to undo or
    // save.
    if (!items_.emplace(keyOf(query), std::move(attributes)).second) {
        return duplicateItem;
    }
    return saveLocked(keyOf(query), std::move(before));
}

SecretStore::Status SecretStore::update(const Query& query, std::string data) {
    std::lock_guard lock(mutex_);
    if (auto forced = takeForced(Operation::update)) {
        return *forced;
    }
    auto turn = beginChangeLocked();
    if (!turn) {
        return ioError;
    }
    auto it = items_.find(keyOf(query));
    if (it == items_.end()) {
        return itemNotFound;
    }
    // Copying the map leaves the iterator into items_ valid for the next line.
    auto before = items_;
    it->second.data = std::move(data);
    return saveLocked(keyOf(query), std::move(before));
}

SecretStore::CopyResult SecretStore::copy(const Query& query, Interaction interaction) {
    // A unique_lock, because waitForAnswer must release it while a dialog is open.
    std::unique_lock lock(mutex_);
    if (auto forced = takeForced(Operation::copy)) {
        return {*forced, std::nullopt};
    }
    if (!readableLocked()) {
        return {ioError, std::nullopt};
    }
    Key key = keyOf(query);
    if (!items_.contains(key)) {
        return {itemNotFound, std::nullopt};
    }
    // Checked after the item is known to exist, so a missing item never opens a dialog.
    if (auto it = unreleased_.find(key); it != unreleased_.end()) {
        if (interaction == Interaction::notAllowed) {
            return {it->second.quietStatus, std::nullopt};
        }
        // Counts scripted answers too, though those do not wait and never appear in openDialogs.
        ++dialogsShown_;
        if (waitForAnswer(lock, it->second.answer) != Answer::allow) {
            return {userCanceled, std::nullopt};
        }
        // Erased by key: while the dialog was open another call may have removed this entry,
        // leaving the iterator invalid.
        unreleased_.erase(key);
    }
    auto item = items_.find(key); // the dialog let other calls run
    if (item == items_.end()) {
        return {itemNotFound, std::nullopt};
    }
    return {success, item->second.data};
}

SecretStore::Status SecretStore::remove(const Query& query) {
    std::lock_guard lock(mutex_);
    if (auto forced = takeForced(Operation::remove)) {
        return *forced;
    }
    auto turn = beginChangeLocked();
    if (!turn) {
        return ioError;
    }
    Key key = keyOf(query);
    auto before = items_;
    if (items_.erase(key) == 0) {
        return itemNotFound;
    }
    // Otherwise an item added later under the same key would still ask.
    unreleased_.erase(key);
    return saveLocked(key, std::move(before));
}

std::optional<SecretStore::Attributes> SecretStore::attributes(const Query& query) {
    std::lock_guard lock(mutex_);
    if (!readableLocked()) {
        return std::nullopt;
    }
    auto it = items_.find(keyOf(query));
    return it == items_.end() ? std::nullopt : std::optional(it->second);
}

void SecretStore::forceNextStatus(Operation operation, Status status) {
    std::lock_guard lock(mutex_);
    forced_[operation].push_back(status);
}

void SecretStore::requireAnswer(const Query& query, Answer answer, Status quietStatus) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier script for the key. A dialog already open is unaffected, as it waits on
    // its own Dialog.
    unreleased_.insert_or_assign(keyOf(query), Unreleased{answer, quietStatus});
}

SecretStore::Answer SecretStore::waitForAnswer(std::unique_lock<std::mutex>& lock, Answer scripted) {
    if (scripted != Answer::pending) {
        return scripted;
    }
    // Shared, since answerDialog drops it from the queue before the waiter wakes to read the
    // answer.
    auto dialog = std::make_shared<Dialog>();
    dialogs_.push_back(dialog);
    // Every waiter is woken by any answer, so each checks its own dialog and goes back to waiting
    // if that one is still open.
    dialogAnswered_.wait(lock, [&] { return dialog->answer.has_value(); });
    return *dialog->answer;
}

bool SecretStore::answerDialog(Answer answer) {
    std::lock_guard lock(mutex_);
    // Storing pending as an answer would end the wait, and copy would report it as userCanceled.
    if (answer == Answer::pending || dialogs_.empty()) {
        return false;
    }
    dialogs_.front()->answer = answer;
    dialogs_.pop_front();
    dialogAnswered_.notifyAll();
    return true;
}

int SecretStore::openDialogs() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(dialogs_.size());
}

int SecretStore::dialogsShown() const {
    std::lock_guard lock(mutex_);
    return dialogsShown_;
}

} // namespace marlet::platform
