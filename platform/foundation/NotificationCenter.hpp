#pragma once

#include "platform/foundation/Json.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

class DispatchQueue;

struct Notification {
    std::string name;
    const void* sender = nullptr; // identifies the poster; compared, never dereferenced
    Json userInfo;                // null when there is none
};

// Notifications within the process: observers by name, optionally only those of one sender,
// delivered on the posting thread or on a queue.
class NotificationCenter {
    struct Observer;
    struct Registry;

public:
    using Handler = std::function<void(const Notification&)>;

    // Keeps an observer registered for its lifetime. Once `reset` or the destructor returns, the
    // handler is not running on another thread and will not run again.
    class Token {
    public:
        Token() = default;
        ~Token() { reset(); }
        Token(Token&&) noexcept = default;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;

        void reset();
        explicit operator bool() const { return observer_ != nullptr; }

    private:
        friend class NotificationCenter;
        Token(std::weak_ptr<Registry> registry, std::shared_ptr<Observer> observer)
            : registry_(std::move(registry)), observer_(std::move(observer)) {}

        std::weak_ptr<Registry> registry_;
        std::shared_ptr<Observer> observer_;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process's center.
    static NotificationCenter& defaultCenter();

    // `sender` null observes every sender; `queue` null delivers on the posting thread.
    [[nodiscard]] Token observe(std::string name, Handler handler, const void* sender = nullptr,
                                DispatchQueue* queue = nullptr);
    void post(std::string_view name, const void* sender = nullptr, Json userInfo = nullptr);

private:
    std::shared_ptr<Registry> registry_;
};

} // namespace marlet::platform
