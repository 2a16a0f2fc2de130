#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// Runs a dictation's focused-field lookup as a short series of attempts: each outcome decides whether
// another attempt can help, the waits grow, and the dictation must still be the same before and after
// each wait. Knows nothing of accessibility: the attempt, the check, the scheduling and the end are
// handed in.
class DictationLookupRetry : public std::enable_shared_from_this<DictationLookupRetry> {
public:
    struct Attempt {
        std::string outcome;
        std::optional<std::int64_t> nodes;
        std::optional<std::int64_t> editors;
        std::optional<std::string> searchFailure;
        std::int64_t ms = 0;
        bool acquired = false;
        bool operator==(const Attempt&) const = default;
    };

    struct End {
        enum class Kind { revoked, acquired, final, gaveUp };
        Kind kind = Kind::final;
        std::string word; // revoked: the refusal of the validity check

        static End revoked(std::string word) { return {Kind::revoked, std::move(word)}; }
        bool operator==(const End&) const = default;
        // "revoked:<word>", "acquired", "final" or "gave-up".
        std::string text() const;
    };

    using Validity = std::function<std::optional<std::string>()>;
    using Scheduler = std::function<void(double seconds, std::function<void()>)>;
    using Continuation = std::function<void(Attempt)>;
    using Performer = std::function<void(int index, Continuation)>;
    using Completion = std::function<void(const std::vector<Attempt>&, const End&)>;

    static constexpr std::array<double, 3> delays{0.25, 0.5, 0.75};

    // Starts attempt 0 at once; the completion is called exactly once.
    static void run(std::vector<double> delays, Validity validity, Scheduler scheduler, Performer performer,
                    Completion completion);

    static bool isRetryable(const Attempt& attempt);
    // None for no attempt, or for one attempt that acquired or was final.
    static std::optional<std::string> summary(const std::vector<Attempt>& attempts, const End& end);

    DictationLookupRetry(std::vector<double> delays, Validity validity, Scheduler scheduler,
                         Performer performer, Completion completion);
    // The continuation of attempt number `index`.
    void step(const Attempt& attempt, int index);

private:
    void perform(int index);
    void complete(const End& end);

    std::vector<double> delays_;
    Validity validity_;
    Scheduler scheduler_;
    Performer performer_;
    Completion completion_;
    std::vector<Attempt> attempts_;
};

} // namespace marlet
