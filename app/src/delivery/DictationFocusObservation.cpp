/*
 * Takes one attempt at finding a dictation target from blocking accessibility reads to an outcome
 * word. observeTarget and searchAndPick run on the request's serial queue and hop to the main
 * queue before touching the request's changing state. A focused editor goes to takeExistingEditor,
 * a terminal or a refusal ends the attempt, and otherwise the window is searched and the picked
 * field is handed to checkBeforeFocus. Because time passes at each hop, the main-queue side checks
 * the conditions again instead of relying on what was read earlier.
 */
#include "accessibility/AXText.hpp"
#include "accessibility/AccessibilityGrant.hpp"
#include "common/Log.hpp"
#include "delivery/DictationEditorSearch.hpp"
#include "delivery/DictationFocusRefusal.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "delivery/DictationWindowProof.hpp"
#include "keyexit/PolishSelectionConfirmation.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {
namespace {

// This answer means that nothing is focused, which still allows a search; another error with no
// focused element is treated as a failed lookup.
constexpr std::int32_t noValueCode = -25212;
constexpr std::int32_t apiDisabledCode = -25211;

std::string flag(bool value) {
    return value ? "true" : "false";
}

void onMainQueue(std::function<void()> work) {
    platform::DispatchQueue::main().async(std::move(work));
}

} // namespace

// Ends the attempt without a target from the accessibility queue. The block owns a shared pointer,
// so the request outlives the hop.
void DictationFocusRequest::endOnMain(std::string outcome) {
    onMainQueue(
        [self = shared_from_this(), outcome = std::move(outcome)] { self->finishAttempt(outcome, false); });
}

void DictationFocusRequest::observeTarget() {
    auto& ax = platform::Desktop::current().accessibility();
    const Element appElement = ax.applicationElement(app_.pid);
    // The limit is set before the first read, so an application that does not answer holds the
    // queue for a bounded time per call.
    ax.setMessagingTimeout(appElement, messagingTimeout);
    (void)ax.copyAttributeValue(appElement, "AXRole");
    // The error codes are kept beside the elements because a missing element is judged by its
    // code: no value, access disabled, or something else.
    const auto [window, windowError] = copyElementAttribute(appElement, "AXFocusedWindow");
    const auto [focused, focusError] = copyElementAttribute(appElement, "AXFocusedUIElement");
    const std::string focusRole = focused ? diagnosticRole(AXText::role(*focused)) : "none";
    Log::write("Dictation target observation: " + targetRequestText() +
               " windowAX=" + std::to_string(windowError) + " windowPresent=" + flag(window.has_value()) +
               " focusAX=" + std::to_string(focusError) + " focusPresent=" + flag(focused.has_value()) +
               " focusRole=" + focusRole);
    auto self = shared_from_this();
    // The window is required first: without one, even a focused editor is not taken.
    if (!window) {
        return onMainQueue(
            [self, windowError, focusError] { self->reportNoWindow(windowError, focusError); });
    }
    // A window came back, so this process does answer accessibility calls. The block needs only
    // the pid and does not hold the request.
    onMainQueue([pid = app_.pid] { AccessibilityGrant::shared().accepted(pid); });
    // Secure wins over editable. A secure field is never captured here and falls through to the
    // "secure-focus" refusal, or to "terminal-window" in a terminal.
    const bool secure = focused && AXText::isSecureField(*focused);
    if (focused && !secure && AXText::isEditable(*focused)) {
        // The capture may be null; takeExistingEditor reports that only once the window has been
        // proved unchanged.
        auto captured = NativeLiveTypingTarget::capture(*focused, app_);
        return onMainQueue(
            [self, window = *window, captured] { self->takeExistingEditor(window, captured); });
    }
    // Stands after the editable check and before the search: a terminal's focused editable element
    // has already been taken above, and its window is never walked.
    if (LayoutFrontmostApp::terminalBundleIDs().contains(app_.bundleIdentifier.value_or(""))) {
        return endOnMain("terminal-window");
    }
    const auto frame = readFrame(*window);
    // With no focused element, -25212 and a readable frame let the search run, while any other
    // code, even 0 for a value that was not an element, gives "focus-lookup-failed". Past this
    // point the frame is known to be present.
    if (auto refusal =
            DictationFocusRefusal::beforeSearch(focused.has_value(), focusError == noValueCode,
                                                focusRole != "unreadable", secure, frame.has_value())) {
        return endOnMain(*refusal);
    }
    searchAndPick(appElement, *window, *frame, focused, focusRole);
}

// Walks the window, picks at most one field and logs both steps. It stays on the accessibility
// queue, since the walk and the parent reads at the end block.
void DictationFocusRequest::searchAndPick(const Element& appElement, const Element& window,
                                          const platform::Rect& frame,
                                          const std::optional<Element>& keyDownFocus,
                                          const std::string& focusRole) {
    namespace Search = DictationEditorSearch;
    std::optional<Search::ReadFailure> firstFailure;
    std::optional<Search::ReadFailure> retryFailure;
    // Keeps the first failure of the walk and the latest one from a retry. If the first failure is
    // itself a retry, both hold it and the log shows it twice.
    const auto keepFailure = [&](const Search::ReadFailure& failure) {
        if (!firstFailure) {
            firstFailure = failure;
        }
        if (failure.attempt == 1) {
            retryFailure = failure;
        }
    };
    const auto result = Search::search(
        window,
        [&](const Element& element, int attempt) {
            return Search::visit(element, attempt, keepFailure, readValueLength, frame);
        },
        searchTimeLimit, Search::nodeLimit, Search::depthLimit, systemUptimeNow);
    // A copy for the main queue, where search_ is written, so that the two queues do not share the
    // field.
    const SearchSummary summary{result.visited, static_cast<std::int64_t>(result.fields.size()),
                                result.failure};
    Log::write("Dictation editor search: nodes=" + std::to_string(summary.nodes) + " editors=" +
               std::to_string(summary.editors) + " outcome=" + result.failure.value_or("complete") + " " +
               targetRequestText() + (firstFailure ? " readFailure{" + firstFailure->summary() + "}" : "") +
               (retryFailure ? " retryFailure{" + retryFailure->summary() + "}" : "") + " readAttempts=" +
               std::to_string(result.readAttempts) + " batchRetries=" + std::to_string(result.batchRetries));
    Log::write("Dictation editor eligibility: " + targetRequestText() + " " +
               DictationAutofocusPolicy::eligibilitySummary(result.fields, result.isComplete()));
    // The pick is an index that is used on both result.fields and result.elements, so the two must
    // stay in the same order.
    const auto picked = DictationAutofocusPolicy::pickField(result.fields, result.isComplete());
    auto self = shared_from_this();
    if (!picked) {
        // A finished walk without a pick says something about the window; a walk cut short by a
        // limit or a failure does not, so the two get different words.
        std::string outcome = result.isComplete() ? "no-unambiguous-editor" : "incomplete-tree";
        return onMainQueue([self, summary, outcome] {
            // Must be set before finishAttempt, which copies the counts into the attempt's record.
            self->search_ = summary;
            self->finishAttempt(outcome, false);
        });
    }
    Candidate candidate{appElement,
                        window,
                        frame,
                        keyDownFocus,
                        result.elements[*picked],
                        result.fields,
                        *picked,
                        *DictationAutofocusPolicy::caretPosition(result.fields[*picked])};
    // For the log only: "1" when the focused element is the candidate's parent, "2" for its
    // grandparent, and "no" when it is not met above the candidate within the step limit or a
    // parent cannot be read.
    std::string depth = "no-focus";
    if (keyDownFocus) {
        auto steps = depthBelow(candidate.element, *keyDownFocus);
        depth = steps ? std::to_string(*steps) : "no";
    }
    Log::write("Dictation autofocus candidate: " + targetRequestText() + " keyDownFocusRole=" + focusRole +
               " depthBelowKeyDownFocus=" + depth);
    onMainQueue([self, summary, candidate] {
        self->search_ = summary;
        self->checkBeforeFocus(candidate);
    });
}

// One disabled-access answer from either lookup is enough to report the application to the grant,
// whose word becomes the outcome. Other codes give "no-window-proof".
void DictationFocusRequest::reportNoWindow(std::int32_t windowError, std::int32_t focusError) {
    if (windowError != apiDisabledCode && focusError != apiDisabledCode) {
        return finishAttempt("no-window-proof", false);
    }
    // An application without a name is described by its process, for example "pid 512".
    AccessibilityGrant::App described{app_.pid,
                                      app_.localizedName.value_or("pid " + std::to_string(app_.pid)),
                                      app_.launchDate, AccessibilityGrant::App::Kind::regular};
    finishAttempt(std::string(AccessibilityGrant::shared().refused(described, diagnosticID_)), false);
}

// Accepts the editor that already had the focus. The refusal conditions are checked on arrival and
// again after the window proof, because input or an application switch can come in between.
void DictationFocusRequest::takeExistingEditor(const Element& window,
                                               std::shared_ptr<NativeLiveTypingTarget> captured) {
    if (auto word = currentRefusal()) {
        return finishAttempt(*word, false);
    }
    DictationWindowProof::settle(
        window, shared_from_this(), [self = shared_from_this(), window, captured](auto match) {
            using Match = DictationWindowProof::Match;
            switch (match) {
            case Match::same:
                if (!captured) {
                    return self->finishAttempt("existing-editor-unreadable", false);
                }
                // The same window is not enough: the focus may have moved inside it while the
                // proof was settling.
                if (captured->isStillFocused() && !self->currentRefusal()) {
                    // target_ is set before finishing with true, since finishPreparation calls the
                    // completion only when a target is present.
                    self->originalWindow_ = window;
                    self->target_ = captured;
                    return self->finishAttempt("existing-editor", true);
                }
                return self->finishAttempt("existing-focus-unverified", false);
            case Match::changed:
                return self->finishAttempt("existing-window-changed", false);
            case Match::unavailable:
                return self->finishAttempt("existing-window-unavailable", false);
            // Leaves the switch for the shared ending below, which names the condition that fails
            // now and uses "window-proof-revoked" when none does.
            case Match::revoked:
                break;
            }
            self->finishAttempt(self->currentRefusal().value_or("window-proof-revoked"), false);
        });
}

} // namespace marlet
