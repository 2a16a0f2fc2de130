#include "platform/foundation/NotificationCenter.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet::platform {

struct NotificationCenter::Observer {
    std::string name;
    const void* sender;
    DispatchQueue* queue;
    Handler handler;
    // Held while the handler runs, so removal waits for a delivery in progress elsewhere; recursive
    // because a handler may remove its own observer.
    std::recursive_mutex callMutex;
    bool active = true;

    void deliver(const Notification& notification) {
        std::lock_guard lock(callMutex);
        if (active) {
            handler(notification);
        }
    }
};

struct NotificationCenter::Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Observer>> observers;
};

NotificationCenter::Token& NotificationCenter::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        reset();
        registry_ = std::move(other.registry_);
        observer_ = std::move(other.observer_);
    }
    return *this;
}

void NotificationCenter::Token::reset() {
    if (!observer_) {
        return;
    }
    {
        std::lock_guard lock(observer_->callMutex);
        observer_->active = false;
    }
    if (auto registry = registry_.lock()) {
        std::lock_guard lock(registry->mutex);
        std::erase(registry->observers, observer_);
    }
    observer_.reset();
    registry_.reset();
}

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    return Platform::current().shared<NotificationCenter>();
}

NotificationCenter::Token NotificationCenter::observe(std::string name, Handler handler, const void* sender,
                                                      DispatchQueue* queue) {
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->sender = sender;
    observer->queue = queue;
    observer->handler = std::move(handler);
    {
        std::lock_guard lock(registry_->mutex);
        registry_->observers.push_back(observer);
    }
    return Token(registry_, std::move(observer));
}

void NotificationCenter::post(std::string_view name, const void* sender, Json userInfo) {
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(registry_->mutex);
        for (const auto& observer : registry_->observers) {
            if (observer->name == name && (!observer->sender || observer->sender == sender)) {
                matching.push_back(observer);
            }
        }
    }
    if (matching.empty()) {
        return;
    }
    auto notification =
        std::make_shared<const Notification>(Notification{std::string(name), sender, std::move(userInfo)});
    for (auto& observer : matching) {
        if (observer->queue) {
            observer->queue->async([observer, notification] { observer->deliver(*notification); });
        } else {
            observer->deliver(*notification);
        }
    }
}

} // namespace marlet::platform
