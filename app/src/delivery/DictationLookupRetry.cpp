#include "delivery/DictationLookupRetry.hpp"

#include <algorithm>
#include <utility>

namespace marlet {

std::string DictationLookupRetry::End::text() const {
    switch (kind) {
    case Kind::revoked:
        return "revoked:" + word;
    case Kind::acquired:
        return "acquired";
    case Kind::final:
        return "final";
    case Kind::gaveUp:
        break;
    }
    return "gave-up";
}

DictationLookupRetry::DictationLookupRetry(std::vector<double> delays, Validity validity, Scheduler scheduler,
                                           Performer performer, Completion completion)
    : delays_(std::move(delays)), validity_(std::move(validity)), scheduler_(std::move(scheduler)),
      performer_(std::move(performer)), completion_(std::move(completion)) {}

void DictationLookupRetry::run(std::vector<double> delays, Validity validity, Scheduler scheduler,
                               Performer performer, Completion completion) {
    auto lookup =
        std::make_shared<DictationLookupRetry>(std::move(delays), std::move(validity), std::move(scheduler),
                                               std::move(performer), std::move(completion));
    lookup->perform(0);
}

void DictationLookupRetry::perform(int index) {
    performer_(index, [self = shared_from_this(), index](Attempt attempt) { self->step(attempt, index); });
}

void DictationLookupRetry::complete(const End& end) {
    auto completion = std::exchange(completion_, nullptr);
    if (completion) {
        completion(attempts_, end);
    }
}

void DictationLookupRetry::step(const Attempt& attempt, int index) {
    attempts_.push_back(attempt);
    if (attempt.acquired) {
        return complete({End::Kind::acquired, {}});
    }
    if (!isRetryable(attempt)) {
        return complete({End::Kind::final, {}});
    }
    if (index >= static_cast<int>(delays_.size())) {
        return complete({End::Kind::gaveUp, {}});
    }
    if (auto word = validity_()) {
        return complete(End::revoked(*word));
    }
    scheduler_(delays_[static_cast<std::size_t>(index)], [self = shared_from_this(), index] {
        if (auto word = self->validity_()) {
            return self->complete(End::revoked(*word));
        }
        self->perform(index + 1);
    });
}

bool DictationLookupRetry::isRetryable(const Attempt& attempt) {
    static constexpr std::array<std::string_view, 6> always{
        "no-window-proof",         "focus-lookup-failed",    "focus-role-unreadable",
        "window-frame-unreadable", "tree-woke-before-focus", "accessibility-recheck-requested"};
    static constexpr std::array<std::string_view, 4> searchLimits{"node-limit", "time-limit", "depth-limit",
                                                                  "queue-limit"};
    if (std::ranges::find(always, attempt.outcome) != always.end()) {
        return true;
    }
    if (attempt.outcome == "no-unambiguous-editor") {
        return attempt.editors == 0;
    }
    if (attempt.outcome == "incomplete-tree") {
        return !attempt.searchFailure ||
               std::ranges::find(searchLimits, *attempt.searchFailure) == searchLimits.end();
    }
    return false;
}

std::optional<std::string> DictationLookupRetry::summary(const std::vector<Attempt>& attempts,
                                                         const End& end) {
    if (attempts.empty() ||
        (attempts.size() == 1 && (end.kind == End::Kind::acquired || end.kind == End::Kind::final))) {
        return std::nullopt;
    }
    const auto orNone = [](const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : "none"; };
    std::string text = "attempts=" + std::to_string(attempts.size()) +
                       " ms=" + std::to_string(attempts.back().ms) + " end=" + end.text();
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const Attempt& a = attempts[i];
        text += " attempt" + std::to_string(i + 1) + "{outcome=" + a.outcome + " nodes=" + orNone(a.nodes) +
                " editors=" + orNone(a.editors) + " ms=" + std::to_string(a.ms) + "}";
    }
    return text;
}

} // namespace marlet
