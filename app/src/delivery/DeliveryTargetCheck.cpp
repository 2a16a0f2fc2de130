/*
 * Decides whether the focused element can take text, then hands the verdict, the action and a log
 * line to one completion. A check enters through run, waits its turn in DeliveryTargetGate and
 * starts in perform, which creates the CheckRun that all later closures share. The reads happen
 * off the main thread in firstPhase and, for a candidate, secondPhase. Both they and the deadline
 * end in finishCheck on the main thread, where the first to arrive wins.
 */
#include "delivery/DeliveryTargetCheck.hpp"

#include "accessibility/ComposeStage.hpp"
#include "delivery/DeliveryTargetGate.hpp"
#include "delivery/WebBrowsers.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <cassert>
#include <cmath>
#include <memory>

namespace marlet {
namespace {

using TargetAction = DeliveryTargetPolicy::Action;

struct ReaderOverride {
    std::optional<DeliveryTargetCheck::Reader> reader;
};

// What every step of one check carries; `done` is touched on the main thread only.
struct CheckRun {
    DeliveryTargetCheck::Reader reader;
    std::int32_t pid = 0;
    std::string bundleIdentifier;
    bool noFieldNoTyping = true;
    bool historyEnabled = true;
    bool browser = false;
    double start = 0;
    bool done = false;
    std::function<void(DeliveryTargetCheck::Result)> completion;
};

// What an ending knows when it reaches finishCheck; the optional parts stay empty when the check
// ended before reading them.
struct CheckEnd {
    DeliveryTargetVerdict verdict = DeliveryTargetVerdict::unknown;
    DeliveryFocusRead first;
    std::optional<DeliveryFocusRead> second;
    std::optional<DeliveryWindowEditors> pageInputs;
    bool byDeadline = false;
};

void finishCheck(const std::shared_ptr<CheckRun>& run, const CheckEnd& end) {
    // The reads and the deadline can both get here. The exchange lets the first through and drops
    // the other, so the completion runs once; no lock is needed because both arrive on the main
    // thread.
    if (std::exchange(run->done, true)) {
        return;
    }
    const auto action = DeliveryTargetPolicy::action(end.verdict, run->noFieldNoTyping, run->historyEnabled);
    const auto ms = std::llround((run->reader.clock() - run->start) * 1000);
    std::string line =
        DeliveryTargetCheck::logLine(end.verdict, end.first, end.second, end.pageInputs,
                                     run->bundleIdentifier, ms, action, run->noFieldNoTyping, run->browser);
    if (end.byDeadline) {
        line += DeliveryTargetCheck::deadlineSuffix;
    }
    run->completion({end.verdict, std::move(line), action});
}

// Reads the focus again, passing the first element so the reader can tell whether the focus moved.
void secondPhase(const std::shared_ptr<CheckRun>& run, const DeliveryTargetCheck::FocusAnswer& first) {
    auto second = run->reader.focus(run->pid, first.element);
    std::optional<DeliveryWindowEditors> page;
    // The page walk is skipped when the second read already decides or the focus moved, as the
    // verdict does not use it then. For a browser's top document the walk still runs, though there
    // its result only reaches the log line.
    if (DeliveryTargetPolicy::look(second.read).isCandidate() && second.read.sameAsFirst) {
        page = run->reader.pageInputs(second.pageRoot);
    }
    CheckEnd end{DeliveryTargetPolicy::verdict(first.read, second.read, page, run->browser), first.read,
                 second.read, page, false};
    run->reader.onMain([run, end] { finishCheck(run, end); });
}

void firstPhase(const std::shared_ptr<CheckRun>& run) {
    auto first = run->reader.focus(run->pid, std::nullopt);
    if (auto decided = DeliveryTargetPolicy::look(first.read).decided) {
        CheckEnd end{*decided, first.read, std::nullopt, std::nullopt, false};
        run->reader.onMain([run, end] { finishCheck(run, end); });
        return;
    }
    // Back to the main thread because `done` may be read only there. If the deadline has already
    // ended the check, the tree is not woken and no second read starts.
    run->reader.onMain([run, first] {
        if (run->done) {
            return;
        }
        // The settle delay counts from the end of the wake, so the second read sees the tree after
        // it had time to change.
        run->reader.wake([run, first] {
            run->reader.offMain(DeliveryTargetCheck::settleDelay, [run, first] { secondPhase(run, first); });
        });
    });
}

} // namespace

std::optional<DeliveryTargetCheck::Reader>& DeliveryTargetCheck::readerOverride() {
    return platform::Platform::current().shared<ReaderOverride>().reader;
}

void DeliveryTargetCheck::run(const std::optional<platform::RunningApplication>& app, bool noFieldNoTyping,
                              bool historyEnabled, const std::optional<std::string>& bundleIdentifier,
                              std::function<void()> type, std::function<void()> keep) {
    assert(platform::Thread::isMainThread());
    // This path bypasses the gate: the text is typed at once, with no log line and no wait behind
    // queued checks.
    if (!app || (ComposeStage::isActive() && !readerOverride())) {
        type();
        return;
    }
    const std::int32_t pid = app->pid;
    const std::string bundle = bundleIdentifier.value_or(app->bundleIdentifier.value_or("?"));
    // The start step runs later, so it holds copies of everything it needs. noteStarted belongs
    // inside it: called at queueing time, it would clear the kept flag while an earlier check
    // still owns it.
    DeliveryTargetGate::shared().enqueue([=, type = std::move(type), keep = std::move(keep)] {
        DeliveryTargetGate::shared().noteStarted();
        // The completion must reach the gate's complete, which releases the gate for the next
        // check.
        perform(pid, bundle, noFieldNoTyping, historyEnabled,
                [type, keep](Result result) { DeliveryTargetGate::shared().complete(result, type, keep); });
    });
}

void DeliveryTargetCheck::perform(std::int32_t pid, const std::string& bundleIdentifier, bool noFieldNoTyping,
                                  bool historyEnabled, std::function<void(Result)> completion) {
    auto run = std::make_shared<CheckRun>();
    run->reader = readerOverride().value_or(Reader::live());
    run->pid = pid;
    run->bundleIdentifier = bundleIdentifier;
    run->noFieldNoTyping = noFieldNoTyping;
    run->historyEnabled = historyEnabled;
    run->browser = WebBrowsers::contains(bundleIdentifier);
    run->start = run->reader.clock();
    run->completion = std::move(completion);
    // Armed before the first read is queued, so a read that blocks cannot hold up the ending.
    run->reader.deadline(deadlineSeconds, [run] {
        // A deadline ending carries no read, even if the first one had answered: its line shows
        // role=ax-25204, and the unknown verdict means the text is typed.
        const CheckEnd end{DeliveryTargetVerdict::unknown,
                           DeliveryFocusRead::empty(DeliveryFocusRead::Lookup::failed(-25204)), std::nullopt,
                           std::nullopt, true};
        finishCheck(run, end);
    });
    run->reader.offMain(0, [run] { firstPhase(run); });
}

std::string DeliveryTargetCheck::lineHead(DeliveryTargetVerdict verdict, std::string_view role,
                                          std::string_view bundleIdentifier, std::string_view path) {
    return "delivery target: verdict=" + std::string(rawValue(verdict)) + " role=" + std::string(role) +
           " app=" + std::string(bundleIdentifier) + " path=" + std::string(path);
}

std::string DeliveryTargetCheck::logLine(DeliveryTargetVerdict verdict, const DeliveryFocusRead& first,
                                         const std::optional<DeliveryFocusRead>& second,
                                         const std::optional<DeliveryWindowEditors>& pageInputs,
                                         std::string_view bundleIdentifier, long long elapsedMs,
                                         DeliveryTargetPolicy::Action action, bool noFieldNoTyping,
                                         bool browser) {
    std::string line = lineHead(verdict, first.logRole(), bundleIdentifier, "ordinary");
    if (second) {
        line += " second=" + second->logRole();
        if (!second->sameAsFirst) {
            line += "(moved)";
        }
        if (second->role == "AXWebArea" && !second->topDocument) {
            line += "(not-top)";
        }
    }
    if (pageInputs) {
        line += " page=" + pageInputs->logText();
    }
    const bool notEditable = verdict == DeliveryTargetVerdict::notEditable;
    // Marks a verdict that rests on the browser rule alone, where the page walk did not itself
    // report that there are no inputs.
    if (notEditable && second && browser && second->role == "AXWebArea" && second->topDocument &&
        !(pageInputs && pageInputs->kind == DeliveryWindowEditors::Kind::none)) {
        line += " rule=browser-page";
    }
    line += " ms=" + std::to_string(elapsedMs);
    // Tested before the action, because with the switch off the action is also to type, and the
    // line would otherwise blame the history setting.
    if (notEditable && !noFieldNoTyping) {
        line += " -> shadow (dictationNoFieldNoTyping=false), typed as before";
    } else if (notEditable && action == TargetAction::keepInHistory) {
        line += " -> nothing typed, the dictation is in history";
    } else if (notEditable) {
        line += " -> history is off, typed as before";
    }
    return line;
}

} // namespace marlet
