/*
 * Decides whether free disk space is below the dictation reserve and tells the person when it is.
 * The quick capacity reading is consulted first; a low value is then weighed against a cached
 * important-usage reading that a background queue refreshes. Messages leave through replaceable
 * callbacks, as a dialog on the main queue or as a notice that is retried while the result window
 * is busy. Cache, callbacks and the dialog flag live in one Storage object per platform; the lock
 * covers just the cache.
 */
#include "audio/DictationStorage.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet {
namespace {

using End = DictationDeliveryHook::End;

// The process's important-usage reading, under its lock.
struct ImportantUsageCache {
    std::optional<std::uint64_t> value;
    std::optional<double> readAt;
    // Set when a read is queued and cleared when it finishes, so a value here means a read is
    // outstanding.
    std::optional<double> readStartedAt;
};

struct Storage {
    DictationStorage::Callbacks callbacks = DictationStorage::Callbacks::live();
    std::mutex cacheLock;
    ImportantUsageCache cache;
    bool dialogPending = false;
    platform::DispatchQueue queue{std::string(DictationStorage::importantUsageQueueLabel),
                                  platform::QualityOfService::utility};
};

Storage& storage() {
    return platform::Platform::current().shared<Storage>();
}

TableText storageTitle() {
    return TableText{"dictation.storage.title", "Not enough disk space"};
}

// The callback is copied into the task, so replacing it later does not affect a queued read. It
// runs before the lock is taken, so a slow read does not block callers of the cache. An empty
// answer is stored with its time as well and counts as fresh.
void readImportantUsage(Storage& state) {
    state.queue.async([&state, read = state.callbacks.readImportantUsageCapacity] {
        auto value = read();
        std::lock_guard lock(state.cacheLock);
        state.cache.value = value;
        state.cache.readAt = platform::Clock::active().uptime();
        state.cache.readStartedAt.reset();
    });
}

} // namespace

DictationStorage::Callbacks& DictationStorage::callbacks() {
    return storage().callbacks;
}

bool DictationStorage::isBelowReserve() {
    auto available = callbacks().availableCapacity();
    // An unknown capacity does not stop dictation.
    if (!available || *available >= reserveBytes) {
        return false;
    }
    // With 200 MiB available, a cached reading of 5 GiB gives false; without a usable reading the
    // 200 MiB decide and the answer is true.
    return importantUsageCapacity().value_or(*available) < reserveBytes;
}

std::optional<std::uint64_t> DictationStorage::importantUsageCapacity() {
    auto& state = storage();
    std::optional<std::uint64_t> result;
    {
        std::lock_guard lock(state.cacheLock);
        const double now = platform::Clock::active().uptime();
        auto& cache = state.cache;
        // A reading 45 s old is returned as it is, one 120 s old is returned while a new read
        // starts, and one 400 s old is withheld while a new read starts.
        if (cache.readAt) {
            const double age = now - *cache.readAt;
            if (age < usableAge) {
                result = cache.value;
            }
            if (age < freshAge) {
                return result;
            }
        }
        // Holds back a second read while one is outstanding, for up to 30 s; after that another is
        // queued even if the first has not answered.
        if (cache.readStartedAt && now - *cache.readStartedAt < refreshThrottle) {
            return result;
        }
        // Stamped under the same lock as the check, so two threads cannot both decide to start a
        // read.
        cache.readStartedAt = now;
    }
    readImportantUsage(state);
    return result;
}

void DictationStorage::presentLowDiskDialogOnce() {
    auto& state = storage();
    if (state.dialogPending) {
        return;
    }
    // Set before queuing and cleared after the dialog closes, so calls made in between add no
    // second dialog.
    state.dialogPending = true;
    platform::DispatchQueue::main().async([&state] {
        state.callbacks.runDialog(Dialog{
            storageTitle(),
            "info.circle",
            {TableText{"dictation.storage.detail", "Free up disk space, then start dictation again. Any "
                                                   "retained audio fragments have not been deleted."}}});
        state.dialogPending = false;
    });
}

void DictationStorage::presentLowDiskNotice(const InterfaceText& message,
                                            const std::optional<InterfaceText>& title, int retriesLeft) {
    auto& current = callbacks();
    if (current.resultWindowBusy()) {
        // At one retry a second, the 120 retries started with make up the two minutes named in the
        // log.
        if (retriesLeft < 1) {
            Log::write("storage notice dropped after two minutes: the result window stayed busy");
            return;
        }
        current.retryLater(
            [message, title, retriesLeft] { presentLowDiskNotice(message, title, retriesLeft - 1); });
        return;
    }
    current.presentNotice(title.value_or(storageTitle()), message);
}

// A command gets its own text whatever the end was; the end matters just for a dictation.
InterfaceText DictationStorage::stopNoticeText(End end, bool isCommand) {
    if (isCommand) {
        return TableText{"dictation.storage.stop.command",
                         "Место на диске кончается, я остановила запись команды."};
    }
    switch (end) {
    case End::delivered:
        return TableText{"dictation.storage.stop.delivered",
                         "Место на диске кончается, я остановила диктовку. Сказанное — в поле или в меню."};
    case End::ended:
        return TableText{"dictation.storage.stop.ended", "Место на диске кончается, я остановила диктовку."};
    case End::recordingFailed:
        break;
    }
    return TableText{"dictation.storage.stop.kept",
                     "Место на диске кончается, я остановила диктовку. Записать не "
                     "получилось, аудио я сохранила."};
}

void DictationStorage::reserveCrossedDuringDictation(
    bool isCommand, const std::function<void(std::shared_ptr<DictationDeliveryHook>)>& release) {
    Log::write("storage: the reserve was crossed mid-dictation; stopping as on key release");
    // The hook runs after this function has returned, so it captures the flag by value and nothing
    // from the caller.
    release(DictationDeliveryHook::make([isCommand](End end) {
        Log::write("storage: the stopped dictation ended (" + std::string(DictationDeliveryHook::name(end)) +
                   ")");
        presentLowDiskNotice(stopNoticeText(end, isCommand), std::nullopt, noticeRetries);
    }));
}

} // namespace marlet
