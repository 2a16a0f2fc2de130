#include "account/RefreshFlight.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <string>

namespace marlet {
namespace {

// How long the service takes the refresh token a rotation replaced.
constexpr double tokenReuseInterval = 10;
// How much longer than the first request a later one may take to reach the service.
constexpr double slowerWayThere = 2;
// No request goes later than this after the first.
constexpr double lastRefreshSendAfter = tokenReuseInterval - slowerWayThere;
// Nothing answered this long, the request gets another beside it: two more fit after the first.
constexpr double refreshHedgeWait = lastRefreshSendAfter / 2;
// A request whose ending left the outcome unknown goes again this much later.
constexpr double refreshResendDelay = 1;
// A request's time limit bounds only how long its answer may take: the service decided as it came.
static_assert(RefreshFlight::requestTimeLimit > tokenReuseInterval,
              "an answer slower than the reuse interval still counts");

const std::string refreshUnknownLine = "account/session: Supabase refresh outcome unknown (";

double flightUptime() {
    return platform::Clock::active().uptime();
}

} // namespace

RefreshFlight::RefreshFlight(platform::Http& http, platform::DispatchQueue& queue,
                             platform::Http::Request request, RefreshEnding::Decode decode,
                             Completion completion)
    : http_(http), queue_(queue), request_(std::move(request)), decode_(std::move(decode)),
      completion_(std::move(completion)) {}

void RefreshFlight::start() {
    send();
}

void RefreshFlight::end() {
    std::vector<std::shared_ptr<platform::Http::Task>> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks = finishLocked();
    }
    for (const auto& task : tasks) {
        task->cancel();
    }
}

void RefreshFlight::send() {
    std::uint64_t sent = 0;
    bool hedged = false;
    {
        std::lock_guard lock(mutex_);
        if (ended_) {
            return;
        }
        sent = ++sent_;
        ++out_;
        const double now = flightUptime();
        if (sent == 1) {
            firstSentAt_ = now;
        }
        hedged = now + refreshHedgeWait <= firstSentAt_ + lastRefreshSendAfter;
    }
    auto task = AccountExchange::send(http_, request_, queue_, AccountExchange::answerReadLimit,
                                      [weak = weak_from_this()](const AccountExchange::Answer& answer) {
                                          if (auto self = weak.lock()) {
                                              self->ended(answer);
                                          }
                                      });
    {
        std::lock_guard lock(mutex_);
        if (!ended_) {
            tasks_.push_back(std::move(task));
        }
    }
    if (task) {
        task->cancel(); // ended meanwhile
    }
    if (hedged) {
        plan(refreshHedgeWait, sent, Plan::hedge);
    }
}

void RefreshFlight::plan(double delay, std::uint64_t sent, Plan plan) {
    queue_.asyncAfter(delay, [weak = weak_from_this(), sent, plan] {
        if (auto self = weak.lock()) {
            self->planned(sent, plan);
        }
    });
}

void RefreshFlight::planned(std::uint64_t sent, Plan plan) {
    {
        std::lock_guard lock(mutex_);
        // A hedge is for a request still out; once none is, its ending decided what follows.
        if (ended_ || refused_ || sent != sent_ || (plan == Plan::hedge && out_ == 0)) {
            return;
        }
    }
    if (plan == Plan::hedge) {
        Log::write("account/session: Supabase refresh unanswered for " +
                   std::to_string(static_cast<int>(refreshHedgeWait)) + " s; sending it again beside it");
    }
    send();
}

void RefreshFlight::ended(const AccountExchange::Answer& answer) {
    {
        std::lock_guard lock(mutex_);
        if (ended_) {
            return; // ended by another's outcome, or let go
        }
    }
    const auto ending = RefreshEnding::of(answer, decode_);
    using Kind = RefreshEnding::Kind;
    std::optional<Result> result;
    std::string line;
    std::optional<std::uint64_t> resendAfter;
    std::vector<std::shared_ptr<platform::Http::Task>> others;
    {
        std::lock_guard lock(mutex_);
        if (ended_) {
            return;
        }
        --out_;
        const Result refused{Result::Kind::refused, std::nullopt,
                             MarletSupabaseAccountError::authorizationFailed};
        switch (ending.kind) {
        case Kind::session:
            result = Result{Result::Kind::session, ending.session, {}};
            break;
        case Kind::refused:
            if (out_ > 0) {
                refused_ = true;
                line =
                    "account/session: Supabase refused the refresh token while another request is still out; "
                    "waiting for it";
            } else {
                result = refused;
            }
            break;
        case Kind::unknown:
        case Kind::unsent:
            mayHaveRotated_ = mayHaveRotated_ || ending.kind == Kind::unknown;
            lastError_ = ending.error;
            if (!mayHaveRotated_) {
                // Nothing of the refresh reached the service: the refresh token stands as it was.
                result = Result{Result::Kind::unsettled, std::nullopt, lastError_};
                break;
            }
            line = refreshUnknownLine + ending.how + "); ";
            if (out_ > 0) {
                line += "another request is still out";
            } else if (refused_) {
                line += "the refusal stands";
                result = refused;
            } else if (flightUptime() + refreshResendDelay <= firstSentAt_ + lastRefreshSendAfter) {
                line += "sending it again";
                resendAfter = sent_;
            } else {
                line += "too late to send it again";
                result = Result{Result::Kind::unsettled, std::nullopt, lastError_};
            }
            break;
        }
        if (result) {
            others = finishLocked();
        }
    }
    // Planned before the line: whatever the line wakes finds the request on its way.
    if (resendAfter) {
        plan(refreshResendDelay, *resendAfter, Plan::resend);
    }
    if (!line.empty()) {
        Log::write(line);
    }
    for (const auto& task : others) {
        task->cancel();
    }
    if (result) {
        completion_(*result);
    }
}

std::vector<std::shared_ptr<platform::Http::Task>> RefreshFlight::finishLocked() {
    ended_ = true;
    return std::exchange(tasks_, {});
}

} // namespace marlet
