#include "account/RefreshFlight.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace marlet {
namespace {

// How long the service takes the refresh token a rotation replaced.
constexpr double tokenReuseInterval = 10;
// How much longer than the first request a later one may take to reach the service.
constexpr double slowerWayThere = 2;
// No request goes later than this after the first.
constexpr double lastRefreshSendAfter = tokenReuseInterval - slowerWayThere;
// Nothing answered this long, the request gets another beside it, or at the last send if that
// comes sooner: two more fit after the first.
constexpr double refreshHedgeWait = lastRefreshSendAfter / 2;
// A request whose ending left the outcome unknown goes again this much later.
constexpr double refreshResendDelay = 1;
// A request's time limit bounds only how long its answer may take: the service decided as it came.
static_assert(RefreshFlight::requestTimeLimit > tokenReuseInterval,
              "an answer slower than the reuse interval still counts");

const std::string refreshUnknownLine = "account/session: Supabase refresh outcome unknown (";
const std::string refusedWhileOutLine =
    "account/session: Supabase refused the refresh token while another request is still out; waiting for it";

double flightUptime() {
    return platform::Clock::active().uptime();
}

} // namespace

RefreshFlight::Send RefreshFlight::over(platform::Http& http) {
    return [&http](platform::Http::Request request, platform::DispatchQueue& queue,
                   AccountExchange::Completion completion) {
        return AccountExchange::send(http, std::move(request), queue, AccountExchange::answerReadLimit,
                                     std::move(completion));
    };
}

RefreshFlight::RefreshFlight(Send send, platform::DispatchQueue& queue, platform::Http::Request request,
                             RefreshEnding::Decode decode, Completion completion)
    : send_(std::move(send)), queue_(queue), request_(std::move(request)), decode_(std::move(decode)),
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
    std::optional<Going> going;
    {
        std::lock_guard lock(mutex_);
        going = goingLocked();
    }
    if (!going) {
        return;
    }
    auto task = send_(request_, queue_,
                      [weak = weak_from_this(), index = going->index](const AccountExchange::Answer& answer) {
                          if (auto self = weak.lock()) {
                              self->ended(index, answer);
                          }
                      });
    {
        std::lock_guard lock(mutex_);
        if (!ended_ && requests_[going->index].reach == Reach::out) {
            requests_[going->index].task = std::move(task);
        }
    }
    if (task) {
        task->cancel(); // the flight ended meanwhile; of a request that ended itself, nothing changes
    }
    if (going->hedgeAfter > 0) {
        plan(going->hedgeAfter, going->index + 1, Plan::hedge);
    }
}

std::optional<RefreshFlight::Going> RefreshFlight::goingLocked() {
    if (ended_) {
        return std::nullopt;
    }
    const double now = flightUptime();
    if (requests_.empty()) {
        firstSentAt_ = now;
    }
    requests_.emplace_back();
    // A request out at the last send gets one beside it then, however late it went itself.
    return Going{requests_.size() - 1,
                 std::min(now + refreshHedgeWait, firstSentAt_ + lastRefreshSendAfter) - now};
}

void RefreshFlight::plan(double delay, std::size_t sent, Plan plan) {
    queue_.asyncAfter(delay, [weak = weak_from_this(), delay, sent, plan] {
        if (auto self = weak.lock()) {
            self->planned(delay, sent, plan);
        }
    });
}

void RefreshFlight::planned(double waited, std::size_t sent, Plan plan) {
    {
        std::lock_guard lock(mutex_);
        if (ended_ || sent != requests_.size()) {
            return;
        }
        // A hedge is for a request still out that the service has not refused beside it; once none
        // is out, the endings decided what follows.
        if (plan == Plan::hedge && (anyLocked(Reach::refused) || !anyLocked(Reach::out))) {
            return;
        }
    }
    if (plan == Plan::hedge) {
        Log::write("account/session: Supabase refresh unanswered for " +
                   std::to_string(static_cast<int>(std::lround(waited))) + " s; sending it again beside it");
    }
    send();
}

void RefreshFlight::ended(std::size_t index, const AccountExchange::Answer& answer) {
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
    std::optional<std::size_t> resendAfter;
    std::vector<std::shared_ptr<platform::Http::Task>> others;
    {
        std::lock_guard lock(mutex_);
        if (ended_) {
            return;
        }
        Sent& request = requests_[index];
        if (ending.kind == Kind::session) {
            result = Result{Result::Kind::session, ending.session, {}};
        } else {
            request.reach = ending.kind == Kind::refused  ? Reach::refused
                            : ending.kind == Kind::unsent ? Reach::notSent
                                                          : Reach::mayHaveReached;
            if (ending.kind != Kind::refused) {
                lastError_ = ending.error;
            }
            const Verdict verdict = verdictLocked();
            line = lineFor(ending, verdict);
            switch (verdict) {
            case Verdict::wait:
                break;
            case Verdict::refused:
                result = Result{Result::Kind::refused, std::nullopt,
                                MarletSupabaseAccountError::authorizationFailed};
                break;
            case Verdict::resend:
                resendAfter = requests_.size();
                break;
            case Verdict::tooLate:
            case Verdict::nothingReached: // the refresh token stands as it was, or nothing is known in time
                result = Result{Result::Kind::unsettled, std::nullopt, lastError_};
                break;
            }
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

std::string RefreshFlight::lineFor(const RefreshEnding& ending, Verdict verdict) {
    if (ending.kind == RefreshEnding::Kind::refused) {
        return verdict == Verdict::wait ? refusedWhileOutLine : ""; // else the account tells of it
    }
    const std::string unknown = refreshUnknownLine + ending.how + "); ";
    switch (verdict) {
    case Verdict::wait:
        return unknown + "another request is still out";
    case Verdict::refused:
        return unknown + "the refusal stands";
    case Verdict::resend:
        return unknown + "sending it again";
    case Verdict::tooLate:
        return unknown + "too late to send it again";
    case Verdict::nothingReached:
        break; // the ending's own line says it all
    }
    return "";
}

bool RefreshFlight::anyLocked(Reach reach) const {
    return std::ranges::any_of(requests_, [reach](const Sent& request) { return request.reach == reach; });
}

RefreshFlight::Verdict RefreshFlight::verdictLocked() const {
    if (anyLocked(Reach::out)) {
        return Verdict::wait; // a request still out may bring the session, or tell of a rotation
    }
    if (anyLocked(Reach::refused)) {
        return Verdict::refused;
    }
    if (!anyLocked(Reach::mayHaveReached)) {
        return Verdict::nothingReached;
    }
    return flightUptime() + refreshResendDelay <= firstSentAt_ + lastRefreshSendAfter ? Verdict::resend
                                                                                      : Verdict::tooLate;
}

std::vector<std::shared_ptr<platform::Http::Task>> RefreshFlight::finishLocked() {
    ended_ = true;
    std::vector<std::shared_ptr<platform::Http::Task>> tasks;
    for (auto& request : requests_) {
        if (request.reach == Reach::out && request.task) {
            tasks.push_back(std::move(request.task));
        }
    }
    return tasks;
}

} // namespace marlet
