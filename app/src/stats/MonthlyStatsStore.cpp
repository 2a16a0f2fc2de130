#include "stats/MonthlyStatsStore.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "stats/StatsAchievementSeen.hpp"
#include "stats/StatsJson.hpp"

#include <cstdio>
#include <mutex>

namespace marlet {
namespace {

using platform::Files;

// The store of the process, made with the platform's shared instances.
// The store is made under the platform's registry lock, and its seeding takes the store's own lock:
// seeding there would take the two locks in the order that recording reverses, so it waits for the
// first use after the registry has let go.
struct SharedStore {
    std::shared_ptr<MonthlyStatsStore> store = MonthlyStatsStore::create(MonthlyStatsStore::defaultFileURL());
    std::once_flag seeded;
};

void seedAchievementsOf(MonthlyStatsStore& store) {
    if (Log::isAppBundleRuntime()) {
        platform::Date now = platform::Clock::active().now();
        StatsAchievementSeen::seedIfMissing(store.snapshot(now, now).trackedMonths,
                                            platform::Defaults::standard(), now);
    }
}

struct IoQueue {
    platform::DispatchQueue queue{std::string(MonthlyStatsStore::ioQueueLabel),
                                  platform::QualityOfService::utility};
};

platform::DispatchQueue& ioQueue() {
    return platform::Platform::current().shared<IoQueue>().queue;
}

} // namespace

std::shared_ptr<MonthlyStatsStore> MonthlyStatsStore::create(std::filesystem::path url,
                                                             platform::Calendar calendar) {
    return std::make_shared<MonthlyStatsStore>(Key{}, std::move(url), std::move(calendar));
}

MonthlyStatsStore::MonthlyStatsStore(Key, std::filesystem::path url, platform::Calendar calendar)
    : url_(std::move(url)), calendar_(std::move(calendar)),
      onDisk_({url_, maximumFileBytes,
               [](std::string_view text) { return Payload::decode(text).damage.empty(); }}) {
    load();
}

MonthlyStatsStore& MonthlyStatsStore::shared() {
    SharedStore& shared = platform::Platform::current().shared<SharedStore>();
    std::call_once(shared.seeded, [&] { seedAchievementsOf(*shared.store); });
    return *shared.store;
}

std::shared_ptr<MonthlyStatsStore> MonthlyStatsStore::make() {
    std::shared_ptr<MonthlyStatsStore> store = create(defaultFileURL());
    seedAchievementsOf(*store);
    return store;
}

std::filesystem::path MonthlyStatsStore::defaultFileURL() {
    if (Log::isAppBundleRuntime()) {
        return std::filesystem::path(AppIdentity::supportDirectory()) / fileName;
    }
    return Files::temporaryDirectory() / testRunFileName;
}

std::string MonthlyStatsStore::monthKey(platform::Date date) const {
    auto parts = calendar_.components(date);
    char key[32];
    std::snprintf(key, sizeof key, "%04lld-%02d", static_cast<long long>(parts.year), parts.month);
    return key;
}

std::optional<platform::Date> MonthlyStatsStore::monthStart(std::string_view key) const {
    std::vector<std::int64_t> numbers;
    for (std::size_t start = 0; start <= key.size();) {
        std::size_t end = std::min(key.find('-', start), key.size());
        if (auto number = StatsJson::decimalInteger(key.substr(start, end - start))) {
            numbers.push_back(*number);
        }
        start = end + 1;
    }
    if (numbers.size() != 2) {
        return std::nullopt;
    }
    return calendar_.monthStart(numbers[0], numbers[1]);
}

platform::Date MonthlyStatsStore::startOfMonth(platform::Date date) const {
    auto parts = calendar_.components(date);
    return calendar_.monthStart(parts.year, parts.month).value_or(date);
}

// A file that is missing starts the store empty. One that cannot be read is not damaged: it may hold
// every month, so it stays where it is and is never written over.
void MonthlyStatsStore::load() {
    std::lock_guard lock(lock_);
    takeLocked(onDisk_.read(), true);
}

void MonthlyStatsStore::takeLocked(const platform::SettledRead::Found& found, bool launching) {
    using Kind = platform::SettledRead::Found::Kind;
    switch (found.kind) {
    case Kind::decoded:
        payload_ = Payload::decode(found.text).payload;
        for (const auto& change : unsaved_) {
            change(payload_);
        }
        return;
    case Kind::unsettled:
        // Nothing of a file mid-write is taken: a launch starts from the last good copy, or from what
        // decodes of the file where there is none.
        if (launching) {
            payload_ = Payload::decode(found.lastGood.value_or(found.text)).payload;
        }
        if (!settling_) {
            settling_ = true;
            onDisk_.whenSettled(
                [this](const platform::SettledRead::Found& settledAs) { settled(settledAs); });
        }
        return;
    case Kind::unreadable:
        keepFile("stats: monthly numbers unreadable (" + found.error->reason() +
                 ") — the file left as it is");
        return;
    case Kind::missing: // a file gone after it was read takes none of the months held
    case Kind::setAside:
    case Kind::undecodable:
        return;
    }
}

void MonthlyStatsStore::settled(const platform::SettledRead::Found& found) {
    bool restore = false;
    {
        std::lock_guard lock(lock_);
        settling_ = false;
        if (!found.is(platform::SettledRead::Found::Kind::setAside)) {
            takeLocked(found, false);
        } else {
            std::string line = "stats: monthly numbers damaged (" +
                               platform::Text::joined(Payload::decode(found.text).damage, "; ") + ") — " +
                               std::to_string(payload_.months.size()) + " months kept";
            if (found.error) {
                keepFile(line + ", the file could not be set aside (" + found.error->message() +
                         ") and is left as it is");
            } else {
                Log::write(line + ", the file set aside as " + found.setAside.filename().string());
                restore = !payload_.months.empty() || payload_.firstTrackedMonth.has_value();
            }
        }
        restore = restore || !unsaved_.empty();
    }
    if (restore) {
        write();
    }
}

void MonthlyStatsStore::keepUnsavedLocked(Change change) {
    if (!fileKept_) {
        unsaved_.push_back(std::move(change));
    }
}

void MonthlyStatsStore::keepFile(const std::string& line) {
    fileKept_ = true;
    Log::write(line + ", this run's numbers are not saved");
}

void MonthlyStatsStore::ensureFirstTrackedMonth(platform::Date date) {
    std::lock_guard lock(lock_);
    if (!payload_.firstTrackedMonth) {
        Change first = [key = monthKey(date)](Payload& payload) {
            if (!payload.firstTrackedMonth) {
                payload.firstTrackedMonth = key;
            }
        };
        first(payload_);
        keepUnsavedLocked(std::move(first));
        scheduleFlush();
    }
}

void MonthlyStatsStore::reset(platform::Date date) {
    std::lock_guard lock(lock_);
    // Deleting the numbers is the person's word, also for a file that could not be read, and over
    // whatever version of the file is read before the next write.
    Change fresh = [key = monthKey(date)](Payload& payload) {
        payload = Payload{};
        payload.firstTrackedMonth = key;
    };
    fresh(payload_);
    (void)Files::remove(url_);
    onDisk_.forgetLastGood();
    if (!Files::exists(url_)) {
        fileKept_ = false;
    }
    keepUnsavedLocked(std::move(fresh));
    scheduleFlush();
}

void MonthlyStatsStore::scheduleFlush() {
    if (flushScheduled_) {
        return;
    }
    flushScheduled_ = true;
    ioQueue().asyncAfter(flushDelay, [weak = weak_from_this()] {
        if (auto store = weak.lock()) {
            store->write();
        }
    });
}

void MonthlyStatsStore::write() {
    std::lock_guard inOrder(writeLock_);
    {
        std::lock_guard lock(lock_);
        if (fileKept_) {
            flushScheduled_ = false;
            return;
        }
    }
    // The file as it is now, looked at without holding up the record operations.
    auto now = onDisk_.changed();
    std::string bytes;
    std::size_t written = 0;
    {
        std::lock_guard lock(lock_);
        flushScheduled_ = false;
        if (now && !fileKept_) {
            takeLocked(*now, false);
        }
        if (fileKept_ || settling_) {
            return; // written once the file settles
        }
        bytes = payload_.encode();
        written = unsaved_.size();
    }
    MainStallWatch::noteMainThreadActivity("stats: atomic write to disk");
    (void)Files::createPrivateFolder(url_.parent_path());
    if (auto identity = Files::writeAtomically(url_, bytes, Files::privateFileMode); !identity) {
        Log::write("stats: monthly numbers not saved — " + identity.error().message());
    } else {
        onDisk_.wrote(*identity, bytes);
        std::lock_guard lock(lock_);
        unsaved_.erase(unsaved_.begin(), unsaved_.begin() + static_cast<std::ptrdiff_t>(written));
    }
    MainStallWatch::clearMainThreadActivity();
}

MonthlyStatsSnapshot MonthlyStatsStore::snapshot(platform::Date month, platform::Date now) const {
    std::lock_guard lock(lock_);
    auto recordOf = [&](platform::Date date) {
        auto found = payload_.months.find(monthKey(date));
        return found == payload_.months.end() ? MonthlyStatsMonth{} : found->second;
    };
    MonthlyStatsSnapshot snapshot;
    snapshot.month = startOfMonth(month);
    platform::Date current = startOfMonth(now);
    auto firstStart = payload_.firstTrackedMonth ? monthStart(*payload_.firstTrackedMonth) : std::nullopt;
    platform::Date first = firstStart.value_or(current);
    for (platform::Date cursor = first; cursor <= current;) {
        snapshot.trackedMonths.push_back({cursor, recordOf(cursor)});
        auto parts = calendar_.components(cursor);
        auto next = calendar_.monthStart(parts.year, parts.month + 1);
        if (!next || *next <= cursor) {
            break;
        }
        cursor = *next;
    }
    snapshot.record = recordOf(snapshot.month);
    snapshot.canGoBack = snapshot.month > first;
    snapshot.canGoForward = snapshot.month < current;
    return snapshot;
}

} // namespace marlet
