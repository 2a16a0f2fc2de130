/*
 * Drives the retrying lookup with scripted attempts and checks which outcomes it retries, how it
 * ends and what its summary says. Apart from the table of retryable outcomes, a test fills a
 * ScriptedLookup, calls run once, and then reads the waits, attempts, end and completion count
 * that the callbacks stored in it. Waits call their work at once and only advance a simulated
 * time, so the whole chain has finished when run returns and no test sleeps.
 */
#include "delivery/DictationLookupRetry.hpp"

#include <deque>
#include <gtest/gtest.h>

using namespace marlet;
using Attempt = DictationLookupRetry::Attempt;
using End = DictationLookupRetry::End;

namespace {

// The node count is 7 exactly when an editor count is given, so a summary shows either both
// numbers or none for both. The time starts as 0 because ScriptedLookup::run overwrites it with
// the simulated time.
Attempt attempt(std::string outcome, std::optional<std::int64_t> editors = std::nullopt,
                std::optional<std::string> failure = std::nullopt, bool acquired = false) {
    return {std::move(outcome),
            editors ? std::optional<std::int64_t>(7) : std::nullopt,
            editors,
            std::move(failure),
            0,
            acquired};
}

// A lookup whose attempts answer the scripted outcomes in turn and whose waits run at once.
struct ScriptedLookup {
    explicit ScriptedLookup(std::deque<Attempt> attempts,
                            std::deque<std::optional<std::string>> validity = {})
        : script(std::move(attempts)), refusals(std::move(validity)) {}

    std::deque<Attempt> script;
    std::deque<std::optional<std::string>> refusals; // the validity answers in turn; none when empty
    std::vector<double> waits;
    std::vector<Attempt> attempts;
    // Empty until the completion callback has run; the tests dereference it unchecked, so run must
    // come first.
    std::optional<End> end;
    int completions = 0;

    void run() {
        // A local captured by reference: this works because the callbacks run before this function
        // returns. A wait that put its work off would leave the reference dangling.
        double now = 0;
        DictationLookupRetry::run(
            {0.25, 0.5, 0.75},
            [this]() -> std::optional<std::string> {
                // No value lets the lookup go on; a string is the reason for refusing and ends up
                // in the text of the end, as in "revoked:capture-ended".
                if (refusals.empty()) {
                    return std::nullopt;
                }
                auto answer = refusals.front();
                refusals.pop_front();
                return answer;
            },
            [this, &now](double seconds, std::function<void()> work) {
                waits.push_back(seconds);
                now += seconds;
                work();
            },
            [this, &now](int, DictationLookupRetry::Continuation next) {
                // The last scripted attempt is never removed, so it answers all further attempts
                // and one entry can script an endless failure. The script must hold at least one
                // attempt, since back() on an empty deque is undefined.
                Attempt a = script.size() > 1 ? script.front() : script.back();
                if (script.size() > 1) {
                    script.pop_front();
                }
                a.ms = static_cast<std::int64_t>(now * 1000);
                next(a);
            },
            [this](const std::vector<Attempt>& all, const End& e) {
                attempts = all;
                end = e;
                ++completions;
            });
    }
};

TEST(DictationLookupRetryTest, retriesOnlyTheOutcomesThatAWaitCanHelp) {
    struct Case {
        Attempt attempt;
        bool retried;
    };
    // Two outcomes need more than their name. "no-unambiguous-editor" is retried with a count of
    // 0, but not with 2 editors or an unknown count. "incomplete-tree" is final when the search
    // hit a time, node, depth or queue limit, and is retried after an unreadable role or with no
    // failure given.
    const Case cases[] = {
        {attempt("no-window-proof"), true},
        {attempt("focus-lookup-failed"), true},
        {attempt("focus-role-unreadable"), true},
        {attempt("window-frame-unreadable"), true},
        {attempt("tree-woke-before-focus"), true},
        {attempt("accessibility-recheck-requested"), true},
        {attempt("no-unambiguous-editor", 0), true},
        {attempt("no-unambiguous-editor", 2), false},
        {attempt("no-unambiguous-editor"), false},
        {attempt("incomplete-tree", 1, "time-limit"), false},
        {attempt("incomplete-tree", 1, "node-limit"), false},
        {attempt("incomplete-tree", 1, "depth-limit"), false},
        {attempt("incomplete-tree", 1, "queue-limit"), false},
        {attempt("incomplete-tree", 1, "role-unreadable"), true},
        {attempt("incomplete-tree", 1), true},
        {attempt("secure-focus"), false},
        {attempt("target-changed-before-focus"), false},
        {attempt("focus-unverified"), false},
        {attempt("terminal-window"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DictationLookupRetry::isRetryable(c.attempt), c.retried)
            << c.attempt.outcome << " " << c.attempt.searchFailure.value_or("-");
    }
}

TEST(DictationLookupRetryTest, endsAcquiredOrFinalWithoutASummaryAfterOneAttempt) {
    for (const auto& first :
         {attempt("existing-editor", std::nullopt, std::nullopt, true), attempt("secure-focus")}) {
        ScriptedLookup lookup({first});
        lookup.run();
        EXPECT_EQ(lookup.end->kind, first.acquired ? End::Kind::acquired : End::Kind::final);
        EXPECT_TRUE(lookup.waits.empty());
        // The missing summary comes from the kind of end, not from the single attempt: a lookup
        // revoked after one attempt does get a summary.
        EXPECT_EQ(DictationLookupRetry::summary(lookup.attempts, *lookup.end), std::nullopt);
    }
}

TEST(DictationLookupRetryTest, givesUpAfterThreeGrowingWaits) {
    // One entry serves all four attempts: the first one and one after each of the three waits.
    ScriptedLookup lookup({attempt("focus-lookup-failed")});
    lookup.run();
    EXPECT_EQ(lookup.completions, 1);
    EXPECT_EQ(lookup.waits, (std::vector<double>{0.25, 0.5, 0.75}));
    EXPECT_EQ(lookup.end->text(), "gave-up");
    // Each ms is the total waited so far: 0, 250, 250 + 500 = 750, 750 + 750 = 1500.
    EXPECT_EQ(*DictationLookupRetry::summary(lookup.attempts, *lookup.end),
              "attempts=4 ms=1500 end=gave-up"
              " attempt1{outcome=focus-lookup-failed nodes=none editors=none ms=0}"
              " attempt2{outcome=focus-lookup-failed nodes=none editors=none ms=250}"
              " attempt3{outcome=focus-lookup-failed nodes=none editors=none ms=750}"
              " attempt4{outcome=focus-lookup-failed nodes=none editors=none ms=1500}");
}

TEST(DictationLookupRetryTest, aRefusalBeforeOrAfterAWaitRevokes) {
    // The first validity answer is asked for before the wait is scheduled, so this refusal leaves
    // no wait behind.
    ScriptedLookup before({attempt("no-window-proof")}, {"capture-ended"});
    before.run();
    EXPECT_TRUE(before.waits.empty());
    EXPECT_EQ(
        *DictationLookupRetry::summary(before.attempts, *before.end),
        "attempts=1 ms=0 end=revoked:capture-ended attempt1{outcome=no-window-proof nodes=none editors=none "
        "ms=0}");

    // The first answer lets the 0.25 s wait start and the second refuses after it, so the wait is
    // recorded but no second attempt is made.
    ScriptedLookup after({attempt("no-window-proof")}, {std::nullopt, "physical-input-changed"});
    after.run();
    EXPECT_EQ(after.waits, std::vector<double>{0.25});
    EXPECT_EQ(after.attempts.size(), 1u);
    EXPECT_EQ(after.end->text(), "revoked:physical-input-changed");
}

TEST(DictationLookupRetryTest, aSecondAttemptThatAcquiresIsSummarised) {
    ScriptedLookup lookup(
        {attempt("no-unambiguous-editor", 0), attempt("automatic-editor", 1, std::nullopt, true)});
    lookup.run();
    EXPECT_EQ(lookup.end->kind, End::Kind::acquired);
    EXPECT_EQ(*DictationLookupRetry::summary(lookup.attempts, *lookup.end),
              "attempts=2 ms=250 end=acquired attempt1{outcome=no-unambiguous-editor nodes=7 editors=0 ms=0}"
              " attempt2{outcome=automatic-editor nodes=7 editors=1 ms=250}");
}

} // namespace
