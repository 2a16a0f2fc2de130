// The record's updates: under the folder's lock, over the record meta.json holds once it settled;
// the main thread's, while meta.json is being written, held beside it until they are in.
#include "meetings/store/MeetingMetaUpdate.hpp"

#include "common/Log.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingRecordFile.hpp"
#include "meetings/store/MeetingRecordLock.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <deque>
#include <map>
#include <mutex>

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

// The changes the main thread handed on while their record was being written, each folder's in
// order, as the members they changed; the queue lays them over the record once it settled.
struct HandedOnUpdates {
    std::mutex mutex;
    std::map<std::string, std::deque<Json>> waiting;
    // Held while what waits is looked at and kept beside the record, so that the last kept is the
    // latest.
    std::mutex keeping;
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

std::deque<Json> waitingFor(const Folder& folder) {
    auto& updates = handedOn();
    std::lock_guard lock(updates.mutex);
    auto found = updates.waiting.find(keyOf(folder));
    return found == updates.waiting.end() ? std::deque<Json>{} : found->second;
}

// The changes a run before handed on and held beside meta.json, which never reached it; read as they
// are, for the update that takes them in to be the one that takes them away.
std::deque<Json> heldBeside(const Folder& folder) {
    const auto file = platform::SettledRead::heldChangesOf(folder.url / metaFileName);
    auto text = platform::Files::exists(file)
                    ? platform::Files::read(file, metaReadLimit, platform::Files::Accept::throughOwnLinks)
                    : std::unexpected(platform::FileError{ENOENT, file, "read"});
    auto list = text ? platform::parseJson(*text) : std::unexpected(platform::JsonError{});
    std::deque<Json> held;
    for (const auto& members : list && list->is_array() ? *list : Json::array()) {
        if (members.is_object()) {
            held.push_back(members);
        }
    }
    return held;
}

// Keeps what still waits for the folder's record beside meta.json, so that a quit loses none of it;
// takes it away once nothing waits. Off the main thread.
void keepWaiting(const Folder& folder) {
    std::lock_guard keeping(handedOn().keeping);
    const auto waiting = waitingFor(folder);
    if (waiting.empty()) {
        (void)platform::Files::remove(platform::SettledRead::heldChangesOf(folder.url / metaFileName));
        return;
    }
    if (auto kept = recordFile(folder).keepHeld(
            platform::dumpJson(Json(std::vector<Json>(waiting.begin(), waiting.end()))));
        !kept) {
        Log::write("⚠ meeting: «" + folder.name() + "» changes waiting for the record not kept beside it - " +
                   kept.error().reason());
    }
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

bool updateFollowingMoves(const Folder& folder, const std::function<void(Meta&)>& change, Kind found) {
    auto moved =
        found == Kind::missing && !platform::Files::exists(folder.url) ? movedTo(folder) : std::nullopt;
    return moved && updateMeta(*moved, change);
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

// Off the main thread. The folder's lock is never held while meta.json is waited for, so the main
// thread's updates of it never wait on another program.
Update updateSettled(const Folder& folder, const std::function<void(Meta&)>& change) {
    for (;;) {
        std::optional<Meta> meta;
        Kind kind = Kind::missing;
        {
            auto lock = lockRecord(folder);
            auto found = recordFile(folder).read();
            kind = found.kind;
            if (found.is(Kind::decoded) && (meta = recordFrom(found.text))) {
                change(*meta);
                writeMeta(*meta, folder);
                return Update::written;
            }
        }
        const auto outcome = [](bool written) { return written ? Update::written : Update::notWritten; };
        if (kind != Kind::unsettled && kind != Kind::undecodable) {
            return outcome(updateFollowingMoves(folder, change, kind));
        }
        auto settled = recordFile(folder).settle();
        if (settled.is(Kind::setAside)) {
            return outcome(updateSetAside(folder, change, settled));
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

// Each change handed on is held beside meta.json at once, then is one turn of the record queue, in
// order: laid over the record once it settled, and taken away from beside it once written.
void handOn(const Folder& folder, std::deque<Json> changes) {
    auto& updates = handedOn();
    const std::size_t turns = changes.size();
    {
        std::lock_guard lock(updates.mutex);
        auto& waiting = updates.waiting[keyOf(folder)];
        waiting.insert(waiting.end(), std::make_move_iterator(changes.begin()),
                       std::make_move_iterator(changes.end()));
    }
    keepingQueue().async([folder] { keepWaiting(folder); });
    for (std::size_t turn = 0; turn < turns; ++turn) {
        recordQueue().async([folder] {
            auto& later = handedOn();
            const Json first = waitingFor(folder).front();
            if (updateSettled(folder, [&](Meta& meta) { layOver(meta, first); }) == Update::unsettled) {
                return; // it stays held beside the record, for the next run to lay over it
            }
            {
                std::lock_guard lock(later.mutex);
                auto& waiting = later.waiting[keyOf(folder)];
                waiting.pop_front();
                if (waiting.empty()) {
                    later.waiting.erase(keyOf(folder));
                }
            }
            keepWaiting(folder);
        });
    }
}

// On the main thread, which never waits: while meta.json is being written (or earlier changes
// still wait for it, in this run or held beside it by one before), the change goes on as the members
// it changed in what is known of the record.
bool updateOnMain(const Folder& folder, const std::function<void(Meta&)>& change) {
    if (auto lock = lockRecord(folder); waitingFor(folder).empty()) {
        if (auto held = heldBeside(folder); !held.empty()) {
            handOn(folder, std::move(held)); // the run before's, first
            lock.unlock();
            return updateOnMain(folder, change);
        }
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
            return updateFollowingMoves(folder, change, found.kind);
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
    if (Json members = changedMembers(*before, *after); !members.empty()) {
        handOn(folder, std::deque<Json>{std::move(members)});
    }
    return true;
}

} // namespace

void layWaitingChanges(const Folder& folder, Meta& meta) {
    auto waiting = waitingFor(folder);
    for (const auto& members : waiting.empty() ? heldBeside(folder) : waiting) {
        layOver(meta, members);
    }
}

bool updateMeta(const Folder& folder, const std::function<void(Meta&)>& change) {
    if (platform::Thread::isMainThread()) {
        return updateOnMain(folder, change);
    }
    // What the main thread handed on goes first (a run before's too), unless this is its own queue
    // laying it over.
    if (!recordQueue().isCurrent()) {
        if (auto held = waitingFor(folder).empty() ? heldBeside(folder) : std::deque<Json>{}; !held.empty()) {
            handOn(folder, std::move(held));
        }
        if (!waitingFor(folder).empty()) {
            (void)recordQueue().sync([] {});
        }
    }
    return updateSettled(folder, change) == Update::written;
}

} // namespace marlet::MeetingStore
