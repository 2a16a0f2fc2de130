#include "account/AccountExchange.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace marlet::AccountExchange {
namespace {

// The queue, and the exchanges in flight, which end (unheard) before the queue goes: the HTTP
// engine may outlive it and would post to it otherwise.
struct NetworkQueue {
    platform::DispatchQueue queue{"com.marlet.account.network"};
    std::mutex mutex;
    std::vector<std::weak_ptr<platform::Http::Task>> inFlight;

    void add(const std::shared_ptr<platform::Http::Task>& task) {
        std::lock_guard lock(mutex);
        std::erase_if(inFlight, [](const auto& known) { return known.expired(); });
        inFlight.push_back(task);
    }
    ~NetworkQueue() {
        for (const auto& known : inFlight) {
            if (auto task = known.lock()) {
                task->cancel();
            }
        }
    }
};

// What one exchange has read, and its one ending. The handlers run on a serial queue; the task is
// set by the sender, which may come after the first handler.
class Exchange {
public:
    Exchange(std::size_t readLimit, Completion completion)
        : readLimit_(readLimit), completion_(std::move(completion)) {}

    void started(const std::shared_ptr<platform::Http::Task>& task) {
        {
            std::lock_guard lock(mutex_);
            if (!ended_) {
                task_ = task;
                return;
            }
        }
        task->cancel();
    }
    void head(const platform::Http::Response& head) {
        response_.status = head.status;
        response_.headers = head.headers;
    }
    void data(const std::string& bytes) {
        auto& body = response_.body;
        body.append(bytes, 0, std::min(bytes.size(), readLimit_ - body.size()));
        if (body.size() >= readLimit_) {
            end(response_);
        }
    }
    void completed(const std::expected<void, platform::Http::Error>& outcome) {
        if (outcome) {
            end(response_);
        } else {
            end(std::unexpected(outcome.error()));
        }
    }

private:
    void end(Answer answer) {
        std::shared_ptr<platform::Http::Task> task;
        {
            std::lock_guard lock(mutex_);
            if (std::exchange(ended_, true)) {
                return;
            }
            task = std::move(task_); // the task holds this exchange through its handlers
        }
        if (task) {
            task->cancel(); // reading stops; an exchange that ended already is not touched
        }
        completion_(std::move(answer));
    }

    const std::size_t readLimit_;
    const Completion completion_;
    platform::Http::Response response_;
    std::mutex mutex_;
    bool ended_ = false;
    std::shared_ptr<platform::Http::Task> task_;
};

} // namespace

std::shared_ptr<platform::Http::Task> send(platform::Http& http, platform::Http::Request request,
                                           platform::DispatchQueue& queue, std::size_t readLimit,
                                           Completion completion) {
    request.followRedirects = false;
    auto exchange = std::make_shared<Exchange>(readLimit, std::move(completion));
    platform::Http::StreamHandlers handlers;
    handlers.onResponse = [exchange](const platform::Http::Response& head) { exchange->head(head); };
    handlers.onData = [exchange](std::string bytes) { exchange->data(bytes); };
    handlers.onComplete = [exchange](std::expected<void, platform::Http::Error> outcome) {
        exchange->completed(outcome);
    };
    auto task = http.stream(std::move(request), queue, std::move(handlers));
    platform::Platform::current().shared<NetworkQueue>().add(task);
    exchange->started(task);
    return task;
}

platform::DispatchQueue& networkQueue() {
    return platform::Platform::current().shared<NetworkQueue>().queue;
}

void drain() {
    (void)networkQueue().sync([] {});
}

} // namespace marlet::AccountExchange
