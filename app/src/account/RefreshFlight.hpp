#pragma once

#include "account/AccountExchange.hpp"
#include "account/RefreshEnding.hpp"
#include "platform/foundation/Http.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {
class DispatchQueue;
} // namespace marlet::platform

namespace marlet {

// One refresh of the session: its request, sent with the one refresh token until the requests'
// endings together tell the outcome. The service rotates the tokens as a request reaches it and
// takes the refresh token it replaced again for 10 s after, answering with the session of that
// rotation; so while that lasts, counted from when the first request went out (the service rotated
// then or later), a request whose ending leaves the outcome unknown is sent again a second later,
// and one that nothing answered in 4 s, or by the last moment a request may go, gets another beside
// it. Each request keeps its long time limit, so a slow answer still counts.
// An ending tells only of its own request: whether it never reached the service, may have reached
// it (and rotated the tokens), or was answered. The service's session ends the flight at once; any
// other outcome waits until no request is out: then a refusal stands, a request that may have
// rotated is sent again while there is time, and a flight none of whose requests reached the
// service ends unsettled. Its answers and timers run on one serial queue; `end` may come from any
// thread.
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
    // The way of one request to the service and back: its answer comes once, on `queue`.
    using Send = std::function<std::shared_ptr<platform::Http::Task>(
        platform::Http::Request request, platform::DispatchQueue& queue, AccountExchange::Completion)>;

    // The time limit of one request: an answer as slow as this still settles the refresh.
    static constexpr double requestTimeLimit = 15;

    // Over `http`, reading no more of an answer than a token answer may hold.
    static Send over(platform::Http& http);

    // `request` goes out by `send` as it stands each time; `completion` hears the end once, on
    // `queue`, unless the flight is ended first.
    RefreshFlight(Send send, platform::DispatchQueue& queue, platform::Http::Request request,
                  RefreshEnding::Decode decode, Completion completion);

    // Sends the first request; nothing once ended.
    void start();
    // Ends every request in flight and sends no more; the completion is not called.
    void end();

private:
    enum class Plan { hedge, resend };
    // What one request may have done at the service, as far as its ending tells.
    enum class Reach {
        out,            // its ending is still to come
        notSent,        // it cannot have reached the service
        mayHaveReached, // ended without the service's word: it may have rotated the tokens
        refused,        // the service refused the refresh token
    };
    struct Sent {
        Reach reach = Reach::out;
        std::shared_ptr<platform::Http::Task> task; // ended with the flight while it is out
    };
    // What all the requests together decide once none is out.
    enum class Verdict { wait, refused, resend, tooLate, nothingReached };

    // A request about to go: its place among the flight's, and when one goes beside it.
    struct Going {
        std::size_t index;
        double hedgeAfter;
    };

    void send();
    // The next request, counted as out; none once the flight ended.
    std::optional<Going> goingLocked();
    // After `delay`, a request goes again unless one went after the `sent`th or the flight ended.
    void plan(double delay, std::size_t sent, Plan plan);
    void planned(double waited, std::size_t sent, Plan plan);
    void ended(std::size_t index, const AccountExchange::Answer& answer);
    // What the flight's log says of an ending and what it leads to; empty when nothing more.
    static std::string lineFor(const RefreshEnding& ending, Verdict verdict);
    bool anyLocked(Reach reach) const;
    Verdict verdictLocked() const;
    // The flight's end, decided under `mutex_`: the requests still out, to end.
    std::vector<std::shared_ptr<platform::Http::Task>> finishLocked();

    const Send send_;
    platform::DispatchQueue& queue_;
    const platform::Http::Request request_;
    const RefreshEnding::Decode decode_;
    const Completion completion_;

    std::mutex mutex_;
    bool ended_ = false;
    std::vector<Sent> requests_; // in the order they went
    double firstSentAt_ = 0;     // uptime
    MarletSupabaseAccountError lastError_ = MarletSupabaseAccountError::transportUnavailable;
};

} // namespace marlet
