#pragma once

#include "account/RefreshEnding.hpp"
#include "platform/foundation/Http.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace marlet::platform {
class DispatchQueue;
} // namespace marlet::platform

namespace marlet {

// One refresh of the session: its request, sent with the one refresh token until an ending tells
// the outcome (`RefreshEnding`). The service rotates the tokens as a request reaches it and takes
// the refresh token it replaced again for 10 s after, answering with the session of that rotation;
// so while that lasts, counted from when the first request went out (the service rotated then or
// later), a request whose ending leaves the outcome unknown is sent again a second later, and one
// that nothing answered in 4 s gets another beside it. Each request keeps its long time limit, so
// a slow answer still counts. The first known outcome ends the other requests; a refusal waits for
// those still out, one of which may bring the session of a rotation the refused one came too late
// for. Its answers and timers run on one serial queue; `end` may come from any thread.
class RefreshFlight : public std::enable_shared_from_this<RefreshFlight> {
public:
    // How the refresh ended: with the service's session, with its refusal of the refresh token, or
    // unsettled, telling its waiters what the last request's ending tells.
    struct Result {
        enum class Kind { session, refused, unsettled };
        Kind kind = Kind::unsettled;
        std::optional<StoredSession> session;
        MarletSupabaseAccountError error = MarletSupabaseAccountError::transportUnavailable;
    };
    using Completion = std::function<void(const Result&)>;

    // The time limit of one request: an answer as slow as this still settles the refresh.
    static constexpr double requestTimeLimit = 15;

    // `request` goes out as it stands each time; `completion` hears the end once, on `queue`,
    // unless the flight is ended first.
    RefreshFlight(platform::Http& http, platform::DispatchQueue& queue, platform::Http::Request request,
                  RefreshEnding::Decode decode, Completion completion);

    // Sends the first request; nothing once ended.
    void start();
    // Ends every request in flight and sends no more; the completion is not called.
    void end();

private:
    enum class Plan { hedge, resend };

    void send();
    // After `delay`, a request goes again unless one went after the `sent`th or the flight ended.
    void plan(double delay, std::uint64_t sent, Plan plan);
    void planned(std::uint64_t sent, Plan plan);
    void ended(const AccountExchange::Answer& answer);
    // The flight's end, decided under `mutex_`: the requests still out, to end.
    std::vector<std::shared_ptr<platform::Http::Task>> finishLocked();

    platform::Http& http_;
    platform::DispatchQueue& queue_;
    const platform::Http::Request request_;
    const RefreshEnding::Decode decode_;
    const Completion completion_;

    std::mutex mutex_;
    bool ended_ = false;
    std::uint64_t sent_ = 0;
    int out_ = 0;            // requests sent whose ending has not come
    double firstSentAt_ = 0; // uptime
    bool mayHaveRotated_ = false;
    bool refused_ = false; // while other requests were still out
    MarletSupabaseAccountError lastError_ = MarletSupabaseAccountError::transportUnavailable;
    std::vector<std::shared_ptr<platform::Http::Task>> tasks_;
};

} // namespace marlet
