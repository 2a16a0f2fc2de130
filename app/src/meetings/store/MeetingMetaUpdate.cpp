// The record's updates: under the folder's lock, over the record meta.json holds once it settled;
// the main thread's, while meta.json is being written, held beside it until they are in. Every copy
// of the app over the record (a handover runs two) holds its changes in the one list beside it, and
// whichever copy writes the record lays the whole list over it, in the order the changes were made.
#include "meetings/store/MeetingMetaUpdate.hpp"

#include "common/Log.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingRecordFile.hpp"
#include "meetings/store/MeetingRecordLock.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/HeldByCopies.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/OffMainThread.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace marlet::MeetingStore {
namespace {

using platform::Json;
using Kind = platform::SettledRead::Found::Kind;

// What became of an update made once the record settled.
enum class Update {
    written,
    notWritten,
    unsettled, // the platform ended before the record settled: nothing was written over it
};

// A change not yet in meta.json, as the members it changed: this copy's, or one another copy (or a
// run before) held beside the record. An older build's carries no copy.
struct Change {
    std::string copy;
    std::int64_t serial = 0; // its number in the copy that made it
    Json members;
    bool held = false; // this copy's, kept in the list beside the record
};

// The changes this copy's main thread handed on while their record was being written, each folder's
// in order; the records' queue lays them over the record once it settled.
struct HandedOnUpdates {
    const std::string copy = platform::Crypto::uuidString(); // this copy's name on the changes it holds
    std::mutex mutex;                                        // guards the three below
    std::int64_t lastSerial = 0;
    std::map<std::string, std::deque<Change>> waiting;
    // meta.json as this copy last kept its changes beside it, by folder.
    std::map<std::string, platform::FileIdentity> heldOver;
};

struct RecordQueue {
    platform::DispatchQueue queue{"com.marlet.meetings.records", platform::QualityOfService::utility};
    // Keeps each change beside its record as it is handed on, while the record queue may be waiting
    // for the record to settle.
    platform::DispatchQueue keeping{"com.marlet.meetings.records.held", platform::QualityOfService::utility};
};

HandedOnUpdates& handedOn() {
    return platform::Platform::current().shared<HandedOnUpdates>();
}

platform::DispatchQueue& recordQueue() {
    return platform::Platform::current().shared<RecordQueue>().queue;
}

platform::DispatchQueue& keepingQueue() {
    return platform::Platform::current().shared<RecordQueue>().keeping;
}

std::string keyOf(const Folder& folder) {
    return folder.url.lexically_normal().string();
}

std::filesystem::path heldFileOf(const Folder& folder) {
    return platform::SettledRead::heldChangesOf(folder.url / metaFileName);
}

std::deque<Change> waitingFor(const Folder& folder) {
    auto& updates = handedOn();
    std::lock_guard lock(updates.mutex);
    auto found = updates.waiting.find(keyOf(folder));
    return found == updates.waiting.end() ? std::deque<Change>{} : found->second;
}

// The list held beside meta.json, read as it is (the update that takes it in takes it away through
// the record's file); none when it is there but no list.
std::optional<std::string> heldText(const Folder& folder) {
    const auto file = heldFileOf(folder);
    auto text = platform::offMainThread(recordsOffMain, [&] {
        return platform::Files::exists(file)
                   ? platform::Files::read(file, metaReadLimit, platform::Files::Accept::throughOwnLinks)
                   : std::unexpected(platform::FileError{ENOENT, file, "read"});
    });
    return text ? std::optional(std::move(*text)) : std::nullopt;
}

// Every copy's changes in the held list, in the order they were held; none when `text` is no list.
std::optional<std::vector<Change>> heldIn(const std::optional<std::string>& text) {
    auto list = text ? platform::parseJson(*text) : Json::array();
    if (!list || !list->is_array()) {
        return std::nullopt;
    }
    std::vector<Change> held;
    for (const auto& entry : *list) {
        auto copy = platform::jsonString(entry, "copy");
        auto serial = platform::jsonInt(entry, "serial");
        const Json* members = platform::jsonObject(entry, "members");
        if (copy && !copy->empty() && serial && *serial > 0 && members) {
            held.push_back({std::move(*copy), *serial, *members});
        } else if (entry.is_object()) {
            held.push_back({{}, 0, entry}); // an older build's: the members as they stand
        }
    }
    return held;
}

std::string heldListText(const std::vector<Change>& changes) {
    Json list = Json::array();
    for (const auto& change : changes) {
        list.push_back(
            change.copy.empty()
                ? change.members
                : Json{{"copy", change.copy}, {"serial", change.serial}, {"members", change.members}});
    }
    return platform::dumpJson(list);
}

std::set<std::int64_t> serialsOf(const std::vector<Change>& changes, const std::string& copy) {
    std::set<std::int64_t> serials;
    for (const auto& change : changes) {
        if (change.copy == copy) {
            serials.insert(change.serial);
        }
    }
    return serials;
}

// What waits to be laid over the record, in the order the changes were made: the held list, then
// this copy's changes not in it (not kept yet, or lost from beside it).
std::vector<Change> inOrder(std::vector<Change> held, const std::deque<Change>& own,
                            const std::string& copy) {
    const auto there = serialsOf(held, copy);
    for (const auto& change : own) {
        if (!there.contains(change.serial)) {
            held.push_back(change);
        }
    }
    return held;
}

// Under the record's lock: the held list as it is now (`text`), with this copy's changes gone from it
// taken back (written in by another copy, or to be held again); what waits, every copy's, in order.
std::vector<Change> takeHeld(const Folder& folder, const std::optional<std::string>& text) {
    auto held = heldIn(text);
    const auto file = platform::FileIdentity::of(folder.url / metaFileName);
    auto& updates = handedOn();
    std::lock_guard lock(updates.mutex);
    const auto key = keyOf(folder);
    auto& own = updates.waiting[key];
    if (!held) {
        // No list: none of this copy's changes is known to be beside the record, so all are held again.
        std::ranges::for_each(own, [](Change& change) { change.held = false; });
    } else {
        (void)platform::takeBackHeld(own, serialsOf(*held, updates.copy), !(file == updates.heldOver[key]));
    }
    auto waiting = inOrder(held.value_or(std::vector<Change>{}), own, updates.copy);
    if (own.empty()) {
        updates.waiting.erase(key);
    }
    return waiting;
}

// This copy's changes laid into the record (`laid`), or given up, wait no more.
void noLongerWaiting(const Folder& folder, const std::vector<Change>& laid) {
    auto& updates = handedOn();
    std::lock_guard lock(updates.mutex);
    const auto key = keyOf(folder);
    const auto there = serialsOf(laid, updates.copy);
    auto& own = updates.waiting[key];
    std::erase_if(own, [&](const Change& change) { return there.contains(change.serial); });
    if (own.empty()) {
        updates.waiting.erase(key);
    }
}

// Keeps what waits for the folder's record beside meta.json, every copy's, so that a quit loses none
// of it; takes the list away once nothing waits. Off the main thread.
void keepWaiting(const Folder& folder) {
    auto lock = lockRecord(folder);
    const auto waiting = takeHeld(folder, heldText(folder));
    if (waiting.empty()) {
        (void)platform::Files::remove(heldFileOf(folder));
        return;
    }
    if (auto kept = recordFile(folder).keepHeld(heldListText(waiting)); !kept) {
        Log::write("⚠ meeting: «" + folder.name() + "» changes waiting for the record not kept beside it - " +
                   kept.error().reason());
        return;
    }
    auto& updates = handedOn();
    std::lock_guard held(updates.mutex);
    const auto key = keyOf(folder);
    const auto there = serialsOf(waiting, updates.copy);
    for (auto& change : updates.waiting[key]) {
        change.held = change.held || there.contains(change.serial);
    }
    updates.heldOver[key] = platform::FileIdentity::of(folder.url / metaFileName);
}

// What `after` changes of `before`, as a merge patch: each member with its new value, null where one
// went, and an object that stays one as the patch of its own members, so a voice added is laid over
// the voices another program wrote.
Json changedMembers(const Json& before, const Json& after) {
    Json members = Json::object();
    for (const auto& [key, value] : after.items()) {
        if (!before.contains(key)) {
            members[key] = value;
        } else if (before[key] != value) {
            const bool objects = before[key].is_object() && value.is_object();
            members[key] = objects ? changedMembers(before[key], value) : value;
        }
    }
    for (const auto& [key, value] : before.items()) {
        if (!after.contains(key)) {
            members[key] = nullptr;
        }
    }
    return members;
}

void layOverObject(Json& object, const Json& members) {
    for (const auto& [key, value] : members.items()) {
        if (value.is_null()) {
            object.erase(key);
        } else if (value.is_object() && object.contains(key) && object[key].is_object()) {
            layOverObject(object[key], value);
        } else {
            object[key] = value;
        }
    }
}

void layOver(Meta& meta, const Json& members) {
    Json object = meta.encoded().value_or(Json::object());
    layOverObject(object, members);
    if (auto laid = Meta::decoded(object, meta.started)) {
        laid->stored = meta.stored;
        meta = std::move(*laid);
    }
}

// What this copy still has to lay over a folder the stop moved goes with it.
void followMove(const Folder& folder, const Folder& moved) {
    auto& updates = handedOn();
    std::lock_guard lock(updates.mutex);
    if (auto found = updates.waiting.extract(keyOf(folder))) {
        auto& there = updates.waiting[keyOf(moved)];
        there.insert(there.end(), found.mapped().begin(), found.mapped().end());
    }
    if (auto found = updates.heldOver.extract(keyOf(folder))) {
        updates.heldOver[keyOf(moved)] = found.mapped();
    }
}

// `update` is the caller's way of updating a record, taken again for the folder it moved to.
bool updateFollowingMoves(const Folder& folder, const std::function<void(Meta&)>& change, Kind found,
                          bool (*update)(const Folder&, const std::function<void(Meta&)>&)) {
    auto moved =
        found == Kind::missing && !platform::Files::exists(folder.url) ? movedTo(folder) : std::nullopt;
    if (moved) {
        followMove(folder, *moved);
    }
    return moved && update(*moved, change);
}

// meta.json settled as something else than a record and was set aside: its last good copy is
// written in its place, with the change.
bool updateSetAside(const Folder& folder, const std::function<void(Meta&)>& change,
                    const platform::SettledRead::Found& settled) {
    const std::string line = "⚠ meeting: «" + folder.name() + "» record did not read - ";
    if (settled.error) {
        Log::write(line + "it could not be set aside (" + settled.error->reason() +
                   "), nothing written over it");
        return false;
    }
    Log::write(line + "kept as " + settled.setAside.filename().string() +
               (settled.lastGood ? ", written again from its last good copy" : ", no copy to write it from"));
    auto meta = settled.lastGood ? recordFrom(*settled.lastGood) : std::nullopt;
    auto lock = lockRecord(folder);
    if (!meta || platform::Files::exists(folder.url / metaFileName)) {
        return false;
    }
    change(*meta);
    writeMeta(*meta, folder);
    return true;
}

// Off the main thread: every change that waits for the record, every copy's, in order, then
// `change` (none: only what waits, written only when something does). The folder's lock is never
// held while meta.json is waited for, so the main thread's updates of it never wait on another
// program.
Update updateSettled(const Folder& folder, const std::function<void(Meta&)>& change) {
    std::vector<Change> laid;
    const auto withWaiting = [&](Meta& meta) {
        // Taken through the record's file, whose write takes the held list away.
        laid = takeHeld(folder, recordFile(folder).held());
        for (const auto& waiting : laid) {
            layOver(meta, waiting.members);
        }
        if (change) {
            change(meta);
        }
    };
    const auto outcome = [&](bool written) {
        if (written) {
            noLongerWaiting(folder, laid);
        }
        return written ? Update::written : Update::notWritten;
    };
    for (;;) {
        std::optional<Meta> meta;
        Kind kind = Kind::missing;
        {
            auto lock = lockRecord(folder);
            auto found = recordFile(folder).read();
            kind = found.kind;
            if (found.is(Kind::decoded) && (meta = recordFrom(found.text))) {
                withWaiting(*meta);
                if (change || !laid.empty()) {
                    writeMeta(*meta, folder);
                }
                return outcome(true);
            }
        }
        if (kind != Kind::unsettled && kind != Kind::undecodable) {
            return outcome(updateFollowingMoves(
                folder, change ? change : [](Meta&) {}, kind, updateMeta));
        }
        auto settled = recordFile(folder).settle();
        if (settled.is(Kind::setAside)) {
            return outcome(updateSetAside(folder, withWaiting, settled));
        }
        if (settled.is(Kind::unsettled)) {
            return Update::unsettled;
        }
        if (!settled.is(Kind::decoded) && !settled.is(Kind::missing)) {
            return Update::notWritten;
        }
        // Read again under the lock: the settled version, or one another program made since.
    }
}

// A change handed on (none: only what another copy or a run before held) is held beside meta.json
// at once, then the record queue lays what waits over the record once it settled; the held list goes
// with that write.
void handOn(const Folder& folder, std::optional<Json> members) {
    if (members) {
        auto& updates = handedOn();
        {
            std::lock_guard lock(updates.mutex);
            updates.waiting[keyOf(folder)].push_back(
                {updates.copy, ++updates.lastSerial, std::move(*members)});
        }
        keepingQueue().async([folder] { keepWaiting(folder); });
    }
    recordQueue().async([folder] {
        const auto waiting = waitingFor(folder);
        if (waiting.empty() && !platform::Files::exists(heldFileOf(folder))) {
            return; // laid over the record by an update before this turn
        }
        const auto outcome = updateSettled(folder, nullptr);
        if (outcome == Update::notWritten && !waiting.empty()) {
            // No record to lay them over (gone, or set aside with no copy): given up, as the update is.
            noLongerWaiting(folder, {waiting.begin(), waiting.end()});
            keepWaiting(folder);
        }
        // Unsettled at the platform's end, they stay held beside the record for the next run.
    });
}

// On the main thread, which never waits: while meta.json is being written (or changes still wait
// for it, this copy's or held beside it by another copy or a run before), the change goes on as the
// members it changed in what is known of the record.
bool updateOnMain(const Folder& folder, const std::function<void(Meta&)>& change) {
    if (auto lock = lockRecord(folder);
        waitingFor(folder).empty() && !platform::Files::exists(heldFileOf(folder))) {
        auto found = recordFile(folder).read();
        if (found.is(Kind::decoded)) {
            if (auto meta = recordFrom(found.text)) {
                change(*meta);
                writeMeta(*meta, folder);
                return true;
            }
        }
        if (found.is(Kind::missing) || found.is(Kind::unreadable)) {
            lock.unlock();
            return updateFollowingMoves(folder, change, found.kind, updateOnMain);
        }
    }
    auto known = readMeta(folder);
    auto before = known ? known->encoded() : std::nullopt;
    if (!before) {
        return false;
    }
    change(*known);
    auto after = known->encoded();
    if (!after) {
        return false;
    }
    Json members = changedMembers(*before, *after);
    if (!members.empty() || waitingFor(folder).empty()) {
        handOn(folder, members.empty() ? std::nullopt : std::optional(std::move(members)));
    }
    return true;
}

} // namespace

void layWaitingChanges(const Folder& folder, Meta& meta) {
    const auto own = waitingFor(folder);
    // A stat of the held list's name while nothing of this copy's waits: the window reads every record.
    const auto text =
        own.empty() && !platform::Files::exists(heldFileOf(folder)) ? std::nullopt : heldText(folder);
    for (const auto& waiting : inOrder(heldIn(text).value_or(std::vector<Change>{}), own, handedOn().copy)) {
        layOver(meta, waiting.members);
    }
}

bool updateMeta(const Folder& folder, const std::function<void(Meta&)>& change) {
    if (platform::Thread::isMainThread()) {
        // Its read and its write of the record run off the main thread, which waits for them; it never
        // waits for a record another program is writing: that change is handed on.
        return platform::offMainThread(recordsOffMain, [&] { return updateOnMain(folder, change); });
    }
    // What the main thread handed on goes first, unless this is its own queue laying it over.
    if (!recordQueue().isCurrent() && !waitingFor(folder).empty()) {
        (void)recordQueue().sync([] {});
    }
    return updateSettled(folder, change) == Update::written;
}

} // namespace marlet::MeetingStore
