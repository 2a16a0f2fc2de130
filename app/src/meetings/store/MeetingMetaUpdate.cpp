// The record's updates: under the folder's lock, over the record meta.json holds once it settled.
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

// The changes the main thread handed on while their record was being written, each folder's in
// order, as the members they changed; the queue lays them over the record once it settled.
struct HandedOnUpdates {
    std::mutex mutex;
    std::map<std::string, std::deque<Json>> waiting;
};

struct RecordQueue {
    platform::DispatchQueue queue{"com.marlet.meetings.records", platform::QualityOfService::utility};
};

HandedOnUpdates& handedOn() {
    return platform::Platform::current().shared<HandedOnUpdates>();
}

platform::DispatchQueue& recordQueue() {
    return platform::Platform::current().shared<RecordQueue>().queue;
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
bool updateSettled(const Folder& folder, const std::function<void(Meta&)>& change) {
    for (;;) {
        std::optional<Meta> meta;
        Kind kind = Kind::missing;
        {
            auto lock = lockRecord(folder);
            auto found = platform::SettledRead(recordFileOptions(folder)).read();
            kind = found.kind;
            if (found.is(Kind::decoded) && (meta = recordFrom(found.text))) {
                change(*meta);
                writeMeta(*meta, folder);
                return true;
            }
        }
        if (kind != Kind::unsettled && kind != Kind::undecodable) {
            return updateFollowingMoves(folder, change, kind);
        }
        auto settled = platform::SettledRead(recordFileOptions(folder)).settle();
        if (settled.is(Kind::setAside)) {
            return updateSetAside(folder, change, settled);
        }
        if (!settled.is(Kind::decoded) && !settled.is(Kind::missing)) {
            return false;
        }
    }
}

void handOn(const Folder& folder, Json members) {
    auto& updates = handedOn();
    {
        std::lock_guard lock(updates.mutex);
        updates.waiting[keyOf(folder)].push_back(std::move(members));
    }
    recordQueue().async([folder] {
        auto& later = handedOn();
        const Json first = waitingFor(folder).front();
        (void)updateSettled(folder, [&](Meta& meta) { layOver(meta, first); });
        std::lock_guard lock(later.mutex);
        auto& waiting = later.waiting[keyOf(folder)];
        waiting.pop_front();
        if (waiting.empty()) {
            later.waiting.erase(keyOf(folder));
        }
    });
}

// On the main thread, which never waits: while meta.json is being written (or earlier changes
// still wait for it), the change goes on as the members it changed in what is known of the record.
bool updateOnMain(const Folder& folder, const std::function<void(Meta&)>& change) {
    if (auto lock = lockRecord(folder); waitingFor(folder).empty()) {
        auto found = platform::SettledRead(recordFileOptions(folder)).read();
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
        handOn(folder, std::move(members));
    }
    return true;
}

} // namespace

void layWaitingChanges(const Folder& folder, Meta& meta) {
    for (const auto& members : waitingFor(folder)) {
        layOver(meta, members);
    }
}

bool updateMeta(const Folder& folder, const std::function<void(Meta&)>& change) {
    if (platform::Thread::isMainThread()) {
        return updateOnMain(folder, change);
    }
    // What the main thread handed on goes first, unless this is its own queue laying it over.
    if (!waitingFor(folder).empty() && !recordQueue().isCurrent()) {
        (void)recordQueue().sync([] {});
    }
    return updateSettled(folder, change);
}

} // namespace marlet::MeetingStore
