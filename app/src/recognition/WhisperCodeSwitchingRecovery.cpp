/*
 * Runs the crop requests as a chain: run decides whether recovery applies, plans the crops and
 * hands them to a Run, where each accepted reply starts the next request until repair can merge
 * them all. The start, the deadline checks and the replies may come from different threads, so
 * they take one lock and change state only under it. Whichever event first reaches finish settles
 * the result, and later ones find finished_ set and do nothing. The settled result waits in
 * pending_ until the outermost locked section ends.
 */
#include "recognition/WhisperCodeSwitchingRecovery.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/WhisperCodeSwitching.hpp"
#include "recognition/WhisperRequest.hpp"

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace marlet::WhisperCodeSwitchingRecovery {
namespace {

// Must be owned by a shared_ptr, because start calls shared_from_this. Callbacks hold only weak
// pointers, so between a request and its reply lifetime_ alone keeps the object alive.
class Run : public std::enable_shared_from_this<Run> {
public:
    Run(std::string original, std::string pcm, WhisperCodeSwitching::Plan plan, std::string serverURL,
        std::function<bool()> stillCurrent, Timing timing, double started, Send send,
        std::function<void(std::string)> completion)
        : original_(std::move(original)), pcm_(std::move(pcm)), plan_(std::move(plan)),
          serverURL_(std::move(serverURL)), stillCurrent_(std::move(stillCurrent)),
          timing_(std::move(timing)), started_(started), deadline_(started + budgetSeconds),
          send_(std::move(send)), completion_(std::move(completion)) {}

    void start() {
        enter();
        lifetime_ = shared_from_this();
        auto remaining = remainingSeconds();
        if (!remaining || !stillCurrent_()) {
            finish(original_);
        } else {
            scheduleDeadlineCheck(*remaining);
            sendCrop();
        }
        leave();
    }

private:
    // A locked section; only the outermost one delivers the result, after unlocking.
    void enter() {
        // The mutex is recursive because send_ may call its handler before returning. The reply
        // then enters at depth 2 on the same thread, and may nest further for the next crop, while
        // depth_ shows which leave is the outermost.
        lock_.lock();
        ++depth_;
    }

    void leave() {
        std::function<void(std::string)> completion;
        std::optional<std::string> result;
        // Both members are emptied under the lock and the callback runs from locals, so a later
        // leave finds nothing to deliver and the callback may take its time or start new work
        // without blocking this run.
        if (--depth_ == 0 && pending_ && completion_) {
            completion = std::exchange(completion_, nullptr);
            result = std::exchange(pending_, std::nullopt);
        }
        lock_.unlock();
        if (completion) {
            completion(std::move(*result));
        }
    }

    std::optional<double> remainingSeconds() const {
        const double now = timing_.now();
        const double left = deadline_ - now;
        // A clock that is not finite or has gone back before the start counts as no time left.
        // With a start of 100 the deadline is 116: at 110.5 this gives 5.5, at 116 or at 99
        // nothing.
        return std::isfinite(now) && now >= started_ && now < deadline_ && std::isfinite(left) && left > 0
                   ? std::optional(left)
                   : std::nullopt;
    }

    void scheduleDeadlineCheck(double delay) {
        timing_.schedule(delay, [weak = weak_from_this()] {
            if (auto run = weak.lock()) {
                run->checkDeadline();
            }
        });
    }

    void checkDeadline() {
        enter();
        if (!finished_) {
            // A timer may fire a little before the deadline by this clock, so the check is set
            // again for the rest instead of ending the run early.
            if (auto remaining = remainingSeconds()) {
                scheduleDeadlineCheck(*remaining);
            } else {
                finish(original_);
            }
        }
        leave();
    }

    bool current() const { return remainingSeconds() && stillCurrent_(); }

    void sendCrop() {
        if (finished_ || active_) {
            return;
        }
        if (!current()) {
            finish(original_);
            return;
        }
        // Replies are stored in crop order, so their count is also the index of the next crop to
        // send.
        if (responses_.size() == plan_.crops.size()) {
            std::string merged = WhisperCodeSwitching::repair(original_, plan_, responses_);
            // Merging takes time, so the deadline and stillCurrent_ are asked once more before the
            // merged text may replace the first answer.
            finish(current() ? merged : original_);
            return;
        }
        const std::size_t index = responses_.size();
        auto wav = WhisperCodeSwitching::cropWAV(pcm_, plan_.crops[index]);
        if (!wav) {
            finish(original_);
            return;
        }
        std::string boundary = WhisperRequest::boundary("Boundary-marlet-code-switch-");
        platform::Http::Request request;
        request.method = "POST";
        request.url = serverURL_;
        request.followRedirects = false;
        request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
        request.body = WhisperRequest::multipartBody(boundary, "rec.wav", *wav,
                                                     {{"response_format", "verbose_json"},
                                                      {"temperature", "0"},
                                                      {"beam_size", "5"},
                                                      {"translate", "false"},
                                                      {"language", "auto"}});
        // Cutting the crop and building the body used up some of the budget, so the timeout comes
        // from a fresh reading. A request sent 6 s after the start gets 10 s.
        auto remaining = remainingSeconds();
        if (!remaining || !stillCurrent_()) {
            finish(original_);
            return;
        }
        request.timeout = std::min(*remaining, budgetSeconds);
        // Set before send_, because a handler that runs at once would otherwise find no active
        // request and have its reply dropped.
        active_ = index;
        send_(std::move(request), [weak = weak_from_this(), index](Reply reply) {
            if (auto run = weak.lock()) {
                run->enter();
                run->receive(index, std::move(reply));
                run->leave();
            }
        });
    }

    void receive(std::size_t index, Reply reply) {
        // Drops late and repeated replies: a second reply for crop 0 that comes while crop 1 is
        // active does not match and changes nothing.
        if (finished_ || active_ != index) {
            return;
        }
        const bool accepted = current() && !reply.failed && reply.status && *reply.status >= 200 &&
                              *reply.status <= 299 && reply.body && !reply.body->empty();
        if (!accepted) {
            finish(original_);
            return;
        }
        // sendCrop returns at once while a request is active, so this must be cleared before the
        // next call.
        active_.reset();
        responses_.push_back(std::move(*reply.body));
        sendCrop();
    }

    void finish(const std::string& result) {
        if (finished_) {
            return;
        }
        finished_ = true;
        active_.reset();
        responses_.clear();
        pending_ = result;
        // May release the last owning reference but the caller's. That is why start's caller and
        // the callbacks each hold a shared_ptr until leave has returned.
        lifetime_.reset();
    }

    const std::string original_;
    const std::string pcm_;
    const WhisperCodeSwitching::Plan plan_;
    const std::string serverURL_;
    const std::function<bool()> stillCurrent_;
    const Timing timing_;
    const double started_;
    const double deadline_;
    const Send send_;

    std::recursive_mutex lock_;
    int depth_ = 0;
    bool finished_ = false;
    std::optional<std::size_t> active_;
    std::vector<std::string> responses_;
    std::function<void(std::string)> completion_;
    std::optional<std::string> pending_;
    std::shared_ptr<Run> lifetime_;
};

} // namespace

Timing Timing::standard() {
    return {[] { return platform::Clock::active().uptime(); },
            [](double delay, std::function<void()> action) {
                platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
                    .asyncAfter(delay, std::move(action));
            }};
}

void run(std::string firstAnswer, std::string_view recording, const std::optional<std::string>& language,
         std::string serverURL, Timing timing, std::function<bool()> stillCurrent, Send send,
         std::function<void(std::string answer)> completion) {
    const double now = timing.now();
    // Only an absent language or "auto" goes on. A refusal here or below calls completion
    // directly, before run returns.
    if (!std::isfinite(now) || now < 0 || (language && *language != "auto") || !stillCurrent()) {
        completion(std::move(firstAnswer));
        return;
    }
    auto pcm = WhisperCodeSwitching::pcmFromWAV(recording);
    auto plan =
        pcm ? WhisperCodeSwitching::plan(firstAnswer, *pcm, language, WhisperCodeSwitching::Configuration())
            : std::nullopt;
    if (!plan) {
        completion(std::move(firstAnswer));
        return;
    }
    // The plan was made from firstAnswer and pcm above, so they can be moved only now. The earlier
    // clock reading is passed on, so planning time counts against the budget.
    auto recovery = std::make_shared<Run>(std::move(firstAnswer), std::move(*pcm), std::move(*plan),
                                          std::move(serverURL), std::move(stillCurrent), std::move(timing),
                                          now, std::move(send), std::move(completion));
    recovery->start();
}

} // namespace marlet::WhisperCodeSwitchingRecovery
