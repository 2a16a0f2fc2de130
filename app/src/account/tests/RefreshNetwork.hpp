#pragma once

#include "account/RefreshFlight.hpp"
#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace marlet::testing {

// The network between the account and its service, as a test plays it for the requests of its
// refreshes in the order they go: each goes straight through, reaches the service some seconds
// after it went (its time limit still counted from then), or never reaches it, its connection
// refused that many seconds after it went, as after a change of network. Its delays run on the
// manual clock; the requests past those planned go straight through.
class RefreshNetwork {
public:
    struct Way {
        enum class Kind { through, late, unsent };
        Kind kind = Kind::through;
        double after = 0;
    };

    // The ways of the next requests, the first first.
    void plan(std::vector<Way> ways) {
        std::lock_guard lock(state_->mutex);
        state_->ways = std::move(ways);
        state_->sent = 0;
    }
    // `through`, with this network before the service.
    RefreshFlight::Send before(RefreshFlight::Send through) const {
        return [state = state_, through = std::move(through)](platform::Http::Request request,
                                                              platform::DispatchQueue& queue,
                                                              AccountExchange::Completion completion) {
            Way way;
            {
                std::lock_guard lock(state->mutex);
                if (state->sent < state->ways.size()) {
                    way = state->ways[state->sent];
                }
                ++state->sent;
            }
            if (way.kind == Way::Kind::through) {
                return through(std::move(request), queue, std::move(completion));
            }
            auto task = std::make_shared<PlayedTask>(queue, completion);
            task->after(
                way.after,
                [way, request, &queue, completion, through]() -> std::shared_ptr<platform::Http::Task> {
                    if (way.kind == Way::Kind::unsent) {
                        completion(std::unexpected(platform::Http::Error{
                            platform::Http::Error::Code::connectionRefused, "refused"}));
                        return nullptr;
                    }
                    auto late = request;
                    late.timeout -= way.after;
                    return through(std::move(late), queue, completion);
                });
            return std::shared_ptr<platform::Http::Task>(task);
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<Way> ways;
        std::size_t sent = 0;
    };

    // A request the network holds: what it comes to happens on the queue `after` seconds on,
    // unless it is cancelled first, which ends it as cancelled.
    class PlayedTask final : public platform::Http::Task, public std::enable_shared_from_this<PlayedTask> {
    public:
        using Step = std::function<std::shared_ptr<platform::Http::Task>()>;
        PlayedTask(platform::DispatchQueue& queue, AccountExchange::Completion completion)
            : queue_(queue), completion_(std::move(completion)) {}

        void after(double seconds, Step step) {
            // A step due now runs on the queue's thread, which a test's clock does not wait for:
            // the clock would move on first and the step come a second late. It is awaited as an
            // answer on its way; one due later runs as the clock reaches it.
            auto dueNow =
                seconds <= 0 ? std::make_shared<platform::AwaitedAnswer>("a connection the network plays now")
                             : nullptr;
            queue_.asyncAfter(seconds, [self = shared_from_this(), step = std::move(step), dueNow] {
                {
                    std::lock_guard lock(self->mutex_);
                    if (self->cancelled_) {
                        return;
                    }
                    self->stepped_ = true;
                }
                auto real = step();
                bool cancelled = false;
                {
                    std::lock_guard lock(self->mutex_);
                    self->real_ = real;
                    cancelled = self->cancelled_;
                }
                if (cancelled && real) {
                    real->cancel();
                }
            });
        }
        void cancel() override {
            std::shared_ptr<platform::Http::Task> real;
            bool tell = false;
            {
                std::lock_guard lock(mutex_);
                if (std::exchange(cancelled_, true)) {
                    return;
                }
                real = real_;
                tell = !stepped_;
            }
            if (real) {
                real->cancel();
            }
            if (tell) {
                queue_.async([completion = completion_] {
                    completion(std::unexpected(
                        platform::Http::Error{platform::Http::Error::Code::cancelled, "cancelled"}));
                });
            }
        }

    private:
        platform::DispatchQueue& queue_;
        const AccountExchange::Completion completion_;
        std::mutex mutex_;
        bool cancelled_ = false;
        bool stepped_ = false;
        std::shared_ptr<platform::Http::Task> real_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace marlet::testing
