// Each meeting's meta.json as the store reads it: one settled read of it for the process, and the
// record as last read while the file is still that version.
#include "meetings/store/MeetingRecordFile.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/OffMainThread.hpp"
#include "platform/runtime/Platform.hpp"

#include <map>
#include <memory>
#include <mutex>

namespace marlet::MeetingStore {
namespace {

using platform::Json;

// The text a record's read last found whole, parsed, for the read to take without parsing it again:
// the window reads hundreds of records at its opening.
struct LastParsed {
    std::string text;
    Json json;
};
thread_local LastParsed lastParsed;

bool decodesAsRecord(std::string_view text) {
    auto json = platform::parseJson(text);
    if (!json || !json->is_object()) {
        return false;
    }
    lastParsed = {std::string(text), std::move(*json)};
    return true;
}

platform::SettledRead::Options recordFileOptions(const std::filesystem::path& file) {
    platform::SettledRead::Options options{file, metaReadLimit, decodesAsRecord};
    // The record's members, so that "{}" written first is no record yet.
    options.values = [](std::string_view text) {
        auto members = platform::splitJsonContainer(text);
        return members ? members->parts.size() : 0;
    };
    return options;
}

// One record's file: what its reads learnt (a version that stayed with fewer members, the changes
// held beside it) holds for every later call, and so does the record last read while it is that
// version.
struct RecordEntry {
    explicit RecordEntry(const std::filesystem::path& file) : file(recordFileOptions(file)) {}

    platform::SettledRead file;
    std::mutex mutex; // guards the two below
    platform::FileIdentity readAs;
    std::optional<Meta> read;
};

struct RecordsOffMain {
    platform::DispatchQueue queue{"com.marlet.meetings.records.main",
                                  platform::QualityOfService::userInitiated};
};

struct RecordFiles {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<RecordEntry>> entries;
};

RecordEntry& entryOf(const Folder& folder) {
    const std::filesystem::path file = (folder.url / metaFileName).lexically_normal();
    auto& records = platform::Platform::current().shared<RecordFiles>();
    std::lock_guard lock(records.mutex);
    auto& known = records.entries[file.string()];
    if (!known) {
        known = std::make_shared<RecordEntry>(file);
    }
    return *known;
}

} // namespace

platform::SettledRead& recordFile(const Folder& folder) {
    return entryOf(folder).file;
}

std::optional<Meta> recordFrom(std::string_view text) {
    if (lastParsed.text == text) {
        const Json json = std::exchange(lastParsed, LastParsed{}).json;
        return Meta::decoded(json, platform::Clock::active().now());
    }
    auto json = platform::parseJson(text);
    return json ? Meta::decoded(*json, platform::Clock::active().now()) : std::nullopt;
}

std::optional<Meta> recordRead(const Folder& folder) {
    RecordEntry& entry = entryOf(folder);
    // Looked at before the read: should the file change in between, the next look finds it changed.
    const auto identity = platform::FileIdentity::of(folder.url / metaFileName);
    {
        std::lock_guard lock(entry.mutex);
        if (entry.read && identity.exists && entry.readAs == identity) {
            return entry.read;
        }
    }
    auto [found, meta] = platform::offMainThread(recordsOffMain, [&] {
        auto found = entry.file.read();
        // Read as every store reads its file before it holds anything of it.
        const auto answer = platform::SettledRead::answer(found, true);
        auto meta =
            answer.base == platform::SettledRead::Answer::Base::text ? recordFrom(answer.text) : std::nullopt;
        return std::pair(std::move(found), std::move(meta));
    });
    if (found.is(platform::SettledRead::Found::Kind::decoded)) {
        std::lock_guard lock(entry.mutex);
        entry.readAs = identity;
        entry.read = meta;
    }
    return meta;
}

platform::DispatchQueue& recordsOffMain() {
    return platform::Platform::current().shared<RecordsOffMain>().queue;
}

} // namespace marlet::MeetingStore
