/*
 * Stores one item's data by type and fetches lazy data when it is first read. A read claims the
 * provider under the lock, runs it on the main thread with the lock released, and then returns
 * what is stored. The provider delivers by calling setData on the item, which takes the same
 * mutex, so running it under the lock would deadlock.
 */
#include "platform/desktop/PasteboardItem.hpp"

#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"

namespace marlet::platform {
namespace {

// How long a reader waits for the owning application's main thread to provide lazy data.
constexpr double providerTimeout = 2.0;

} // namespace

// The caller must hold mutex_. The pointer lasts only until entries_ grows.
PasteboardItem::Entry* PasteboardItem::find(const std::string& type) {
    for (auto& entry : entries_) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

void PasteboardItem::setData(const std::string& type, std::string data) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(type);
    if (!entry) {
        entries_.push_back(Entry{type, std::nullopt, false, false});
        // Taken after the push, which may have moved the entries.
        entry = &entries_.back();
    }
    entry->data = std::move(data);
    // Data set directly makes the type no longer lazy, so a provider that has not been asked yet
    // never is.
    entry->lazy = false;
}

bool PasteboardItem::setDataProvider(const std::vector<std::string>& types, Provider provider) {
    std::lock_guard lock(mutex_);
    if (refuseProviders_) {
        return false;
    }
    // The item has one provider: a second call replaces it, also for lazy types declared earlier
    // that are still unread.
    provider_ = std::make_shared<Provider>(std::move(provider));
    for (const auto& type : types) {
        // A type already present keeps its entry, so data set before is not turned lazy.
        if (!find(type)) {
            entries_.push_back(Entry{type, std::nullopt, true, false});
        }
    }
    return true;
}

void PasteboardItem::declareUnavailable(const std::string& type) {
    std::lock_guard lock(mutex_);
    if (!find(type)) {
        // Neither lazy nor filled: hasType answers true while data gives none, until setData fills
        // it.
        entries_.push_back(Entry{type, std::nullopt, false, false});
    }
}

std::vector<std::string> PasteboardItem::types() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& entry : entries_) {
        out.push_back(entry.type);
    }
    return out;
}

bool PasteboardItem::hasType(const std::string& type) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        if (entry.type == type) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<PasteboardItem::Provider> PasteboardItem::claimProvider(const std::string& type) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(type);
    if (!entry || !entry->lazy || entry->provided || !provider_) {
        return nullptr;
    }
    // Marked before the provider runs, so each type is claimed once; a provider that reads the
    // same type gets the stored value instead of calling itself again.
    entry->provided = true;
    ++providerCalls_;
    return provider_;
}

std::optional<std::string> PasteboardItem::stored(const std::string& type) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(type);
    return entry ? entry->data : std::nullopt;
}

std::optional<std::string> PasteboardItem::data(const std::string& type) {
    auto provider = claimProvider(type);
    // Waiting here on the main thread would block the very loop that has to run the provider, so
    // it is called directly.
    if (provider && Thread::isMainThread()) {
        (*provider)(*this, type);
    } else if (provider) {
        // Providers belong to the writing application's main thread.
        auto done = std::make_shared<Semaphore>();
        // The block owns all it uses, because the reader may give up after 2.0 seconds and return
        // while the block is still queued.
        RunLoop::main().perform([provider, self = shared_from_this(), type, done] {
            (*provider)(*self, type);
            done->signal();
        });
        done->waitFor(providerTimeout);
    }
    // Reached after a timeout as well: the answer is then whatever is stored, and data that
    // arrives late is there for a later read.
    return stored(type);
}

void PasteboardItem::data(const std::string& type, std::function<void(std::optional<std::string>)> reply) {
    auto provider = claimProvider(type);
    if (!provider) {
        // With nothing to claim, the reply runs on the calling thread before this method returns.
        reply(stored(type));
        return;
    }
    // Posted even when the caller is on the main thread; shared_from_this requires that a
    // shared_ptr owns the item.
    RunLoop::main().perform([provider, self = shared_from_this(), type, reply = std::move(reply)] {
        (*provider)(*self, type);
        reply(self->stored(type));
    });
}

int PasteboardItem::providerCalls() const {
    std::lock_guard lock(mutex_);
    return providerCalls_;
}

void PasteboardItem::refuseProviders(bool refuse) {
    std::lock_guard lock(mutex_);
    refuseProviders_ = refuse;
}

} // namespace marlet::platform
