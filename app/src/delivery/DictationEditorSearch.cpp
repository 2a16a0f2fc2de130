/*
 * Searches a window's accessibility tree for text editors. The search takes elements breadth first
 * from a queue and asks a visitor about each new one; the standard visit reads a batch of
 * attributes and answers with an editor, with children to queue, with nothing or with a failure.
 * Limits on nodes, depth, queue length and time end the search with a failure word, after which
 * the pick yields no element. The leading-space read runs such a search on a process's focused
 * window, away from the main thread and against a deadline.
 */
#include "delivery/DictationEditorSearch.hpp"

#include "accessibility/AccessibilityQueues.hpp"
#include "keyexit/PolishSelectionConfirmation.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"

#include <array>
#include <cassert>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace marlet::DictationEditorSearch {

namespace {

using platform::AXElement;
using platform::AXError;
using platform::AXValue;

// The role must stay first, because a failed role is reported from the batch's front slot. The
// other slots are looked up by name, so their order is free.
constexpr std::array<std::string_view, 11> batchAttributes{
    "AXRole",       "AXSubrole", "AXHidden",   "AXARIARole", "AXChildren",    "AXMultiline",
    "AXIsEditable", "AXEnabled", "AXPosition", "AXSize",     "AXDOMClassList"};
constexpr std::array<std::string_view, 4> skippedRoles{"AXToolbar", "AXMenuBar", "AXMenu", "AXSearchField"};
constexpr std::array<std::string_view, 3> skippedAriaRoles{"search", "searchbox", "navigation"};

using Batch = std::vector<AXValue>;

platform::Accessibility& accessibility() {
    return platform::Desktop::current().accessibility();
}

const AXValue* slot(std::string_view name, const Batch& batch) {
    for (std::size_t i = 0; i < batchAttributes.size() && i < batch.size(); ++i) {
        if (batchAttributes[i] == name) {
            // An error held in the slot reads as a missing value; slotError is the way to get its
            // code.
            return batch[i].is<platform::AXErrorValue>() ? nullptr : &batch[i];
        }
    }
    return nullptr;
}

std::int32_t slotError(std::string_view name, const Batch& batch) {
    for (std::size_t i = 0; i < batchAttributes.size() && i < batch.size(); ++i) {
        if (batchAttributes[i] == name) {
            const auto* error = batch[i].get<platform::AXErrorValue>();
            // Zero means the slot holds a value, though perhaps not of the type the caller wanted.
            return error ? platform::code(error->error) : 0;
        }
    }
    return platform::code(AXError::failure);
}

// None for a missing slot, an error and a value of another type alike.
template <class T> std::optional<T> slotAs(std::string_view name, const Batch& batch) {
    const AXValue* value = slot(name, batch);
    const T* typed = value ? value->get<T>() : nullptr;
    return typed ? std::optional<T>(*typed) : std::nullopt;
}

template <std::size_t N> bool isIn(const std::array<std::string_view, N>& set, std::string_view value) {
    return std::ranges::find(set, value) != set.end();
}

// Matches any letter case of "terminal" in the subrole, or the class of the hidden text area
// through which xterm.js takes keystrokes.
bool isTerminal(const std::string& subrole, const Batch& batch) {
    if (platform::Text::lowercased(subrole).find("terminal") != std::string::npos) {
        return true;
    }
    auto classes = slotAs<std::vector<std::string>>("AXDOMClassList", batch);
    return classes && std::ranges::find(*classes, "xterm-helper-textarea") != classes->end();
}

Visit editorVisit(const AXElement& element, const Batch& batch, const std::string& subrole,
                  const platform::Rect& windowFrame) {
    auto box = frame(slot("AXPosition", batch) ? std::optional(*slot("AXPosition", batch)) : std::nullopt,
                     slot("AXSize", batch) ? std::optional(*slot("AXSize", batch)) : std::nullopt);
    auto enabled = slotAs<bool>("AXEnabled", batch);
    // An editor that cannot be judged is a failure and not a skipped field, since leaving it out
    // could make another editor look like the single one. A width or height of 1 or less also
    // lands here.
    if (!box || !enabled) {
        return {Visit::Kind::failure, {}, {}, "editor-unreadable"};
    }
    // The secure flag keeps its false default, as visit turns secure text fields away before it
    // gets here.
    DictationAutofocusPolicy::Field field;
    // Read on its own, as it is not part of the batch. An error or another type leaves the caret
    // empty, which later lets visit ask for the text length.
    auto range = accessibility().copyAttributeValue(element, "AXSelectedTextRange");
    field.caret = range && range->is<platform::AXRange>() ? std::optional(*range->get<platform::AXRange>())
                                                          : std::nullopt;
    // The element's own flag wins. Without it, a selection range that can be set stands in for
    // being editable.
    if (auto editable = slotAs<bool>("AXIsEditable", batch)) {
        field.editor = *editable;
    } else {
        auto settable = accessibility().isAttributeSettable(element, "AXSelectedTextRange");
        field.editor = settable && *settable;
    }
    // The whole box must lie within the window, edges included; a partly scrolled-out editor is
    // not visible and so no candidate.
    field.visible = box->minX() >= windowFrame.minX() && box->maxX() <= windowFrame.maxX() &&
                    box->minY() >= windowFrame.minY() && box->maxY() <= windowFrame.maxY();
    field.enabled = *enabled;
    field.excluded = isTerminal(subrole, batch);
    auto focusSettable = accessibility().isAttributeSettable(element, "AXFocused");
    field.focusSettable = focusSettable && *focusSettable;
    return {Visit::Kind::editor, {}, field, {}};
}

// The role is the batch's first slot.
RoleShape roleShapeOf(const AXValue& slot) {
    if (slot.is<platform::AXErrorValue>()) {
        return RoleShape::axError;
    }
    if (const auto* text = slot.get<std::string>()) {
        return text->empty() ? RoleShape::emptyString : RoleShape::string;
    }
    return RoleShape::other;
}

std::optional<std::int32_t> roleErrorOf(const AXValue& slot) {
    const auto* error = slot.get<platform::AXErrorValue>();
    return error ? std::optional(platform::code(error->error)) : std::nullopt;
}

Visit containerVisit(const Batch& batch) {
    // The children go to the search's queue; they are not visited from here.
    if (auto children = slotAs<std::vector<AXElement>>("AXChildren", batch)) {
        return {Visit::Kind::children, std::move(*children), {}, {}};
    }
    const std::int32_t error = slotError("AXChildren", batch);
    // These two errors mean the element has no children, which is an ordinary leaf and no failure.
    if (error == platform::code(AXError::attributeUnsupported) || error == platform::code(AXError::noValue)) {
        return {};
    }
    // Error 0 means the slot held a value that is not a list of elements. It is reported as the
    // general failure code, so the word never reads as success.
    const std::int32_t reported = error == 0 ? platform::code(AXError::failure) : error;
    return {Visit::Kind::failure, {}, {}, "children-ax-" + std::to_string(reported)};
}

} // namespace

std::optional<platform::Rect> frame(const std::optional<AXValue>& position,
                                    const std::optional<AXValue>& size) {
    const auto* origin = position ? position->get<platform::Point>() : nullptr;
    const auto* extent = size ? size->get<platform::Size>() : nullptr;
    // The finite tests are needed apart from the size limit, because NaN compares false with
    // everything and would pass it. A size of 1 by 20 gives none, 2 by 20 gives a frame.
    if (!origin || !extent || !std::isfinite(origin->x) || !std::isfinite(origin->y) ||
        !std::isfinite(extent->width) || !std::isfinite(extent->height) || extent->width <= 1 ||
        extent->height <= 1) {
        return std::nullopt;
    }
    return platform::Rect{*origin, *extent};
}

std::string_view rawValue(ReadStage stage) {
    switch (stage) {
    case ReadStage::batch:
        return "batch";
    case ReadStage::array:
        return "array";
    case ReadStage::role:
        return "role";
    }
    return "batch";
}

std::string_view rawValue(RoleShape shape) {
    switch (shape) {
    case RoleShape::missing:
        return "missing";
    case RoleShape::emptyString:
        return "emptyString";
    case RoleShape::string:
        return "string";
    case RoleShape::axError:
        return "axError";
    case RoleShape::other:
        return "other";
    }
    return "other";
}

std::string ReadFailure::summary() const {
    return "stage=" + std::string(rawValue(stage)) + " batchAX=" + std::to_string(batchAX) +
           " returnedCount=" + std::to_string(returnedCount.value_or(-1)) +
           " roleShape=" + (roleShape ? std::string(rawValue(*roleShape)) : "unavailable") +
           " roleAX=" + (roleAX ? std::to_string(*roleAX) : "unavailable") +
           " attempt=" + std::to_string(attempt);
}

std::optional<Batch> readBatch(const AXElement& element, int attempt, const ReadFailureReporter& reporter) {
    accessibility().setMessagingTimeout(element, messagingTimeout);
    const std::vector<std::string> names(batchAttributes.begin(), batchAttributes.end());
    auto batch = accessibility().copyMultipleAttributeValues(element, names);
    if (!batch) {
        reporter({ReadStage::batch, platform::code(batch.error()), std::nullopt, std::nullopt, std::nullopt,
                  attempt});
        return std::nullopt;
    }
    // Slots are matched to names by position, so an array of another length could pair a value
    // with the wrong attribute and is refused whole.
    if (batch->size() != batchAttributes.size()) {
        reporter({ReadStage::array, 0, static_cast<std::int64_t>(batch->size()), std::nullopt, std::nullopt,
                  attempt});
        return std::nullopt;
    }
    return std::move(*batch);
}

Visit visit(const AXElement& element, int attempt, const ReadFailureReporter& reporter,
            const LengthReader& lengthReader, const platform::Rect& windowFrame) {
    bool cannotComplete = false;
    // The wrapper notes the cannot-complete error even when the caller passed no reporter, because
    // the retry in search depends on it.
    auto batch = readBatch(element, attempt, [&](const ReadFailure& failure) {
        cannotComplete =
            failure.stage == ReadStage::batch && failure.batchAX == platform::code(AXError::cannotComplete);
        if (reporter) {
            reporter(failure);
        }
    });
    if (!batch) {
        // Cannot-complete gets a kind of its own, which search may try again; other batch failures
        // are final.
        return cannotComplete ? Visit{Visit::Kind::batchCannotComplete, {}, {}, {}}
                              : Visit{Visit::Kind::failure, {}, {}, "role-unreadable"};
    }
    auto role = slotAs<std::string>("AXRole", *batch);
    // An element without a role could be an editor or hold one, so it fails the visit instead of
    // being passed over.
    if (!role || role->empty()) {
        if (reporter) {
            reporter({ReadStage::role, 0, static_cast<std::int64_t>(batch->size()),
                      roleShapeOf(batch->front()), roleErrorOf(batch->front()), attempt});
        }
        return {Visit::Kind::failure, {}, {}, "role-unreadable"};
    }
    // A hidden element is answered without its children, so nothing below it is queued. An
    // unreadable flag counts as not hidden.
    if (slotAs<bool>("AXHidden", *batch).value_or(false)) {
        return {};
    }
    const std::string aria =
        platform::Text::lowercased(slotAs<std::string>("AXARIARole", *batch).value_or(""));
    const std::string subrole = slotAs<std::string>("AXSubrole", *batch).value_or("");
    // These are dropped with everything below them, which keeps search boxes, menus and secure
    // fields from becoming candidates.
    if (isIn(skippedRoles, *role) || isIn(skippedAriaRoles, aria) || *role == "AXSecureTextField" ||
        subrole == "AXSecureTextField") {
        return {};
    }
    // A text field counts as an editor only when it reports itself multiline; a single-line one
    // goes on as a container.
    if (*role == "AXTextArea" ||
        (*role == "AXTextField" && slotAs<bool>("AXMultiline", *batch).value_or(false))) {
        Visit answer = editorVisit(element, *batch, subrole, windowFrame);
        // The length matters only when no caret was read, so the extra read is spared otherwise.
        if (answer.kind == Visit::Kind::editor && !answer.editor.caret && lengthReader) {
            answer.editor.utf16Length = lengthReader(element);
        }
        return answer;
    }
    return containerVisit(*batch);
}

Result search(const AXElement& root, const Visitor& visitor, double budget, int nodes, int depth,
              const std::function<double()>& clock) {
    const std::function<double()> now = clock ? clock : std::function<double()>(systemUptimeNow);
    // One deadline covers the whole search, retries included.
    const double deadline = now() + budget;
    Result result;
    std::vector<std::pair<AXElement, int>> queue{{root, 0}};
    std::unordered_set<AXElement> seen;
    // Wraps one visitor call in the read and time limits. None means that a limit was hit and the
    // failure word is already set.
    auto guardedVisit = [&](const AXElement& element, int attempt) -> std::optional<Visit> {
        // Counts reads, so a retry uses up the same allowance as a new element.
        if (result.readAttempts >= nodes) {
            result.failure = "node-limit";
            return std::nullopt;
        }
        if (now() >= deadline) {
            result.failure = "time-limit";
            return std::nullopt;
        }
        ++result.readAttempts;
        if (attempt == 1) {
            result.batchRetries = 1;
        }
        Visit answer = visitor(element, attempt);
        // Checked again afterwards, because the visit itself may have used up the time; an answer
        // that comes too late is dropped.
        if (now() >= deadline) {
            result.failure = "time-limit";
            return std::nullopt;
        }
        return answer;
    };
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        // Copied out of the queue, not referenced, because adding children below can reallocate
        // it.
        const auto [element, level] = queue[cursor];
        if (result.visited >= nodes || result.readAttempts >= nodes) {
            result.failure = "node-limit";
            break;
        }
        if (now() >= deadline) {
            result.failure = "time-limit";
            break;
        }
        // An element reachable by two paths is visited once, which also ends cycles. Testing this
        // before the depth means a repeat far down does not fail the search.
        if (!seen.insert(element).second) {
            continue;
        }
        // The root is level 0, so with a depth of 3 elements on level 3 are visited and one on
        // level 4 ends the search. Pruning it quietly would present a partial result as complete.
        if (level > depth) {
            result.failure = "depth-limit";
            break;
        }
        ++result.visited;
        auto answer = guardedVisit(element, 0);
        if (answer && answer->kind == Visit::Kind::batchCannotComplete) {
            // The whole search has a single retry. Once it is spent, the next element that cannot
            // complete ends the search at once.
            if (result.batchRetries == 1) {
                result.failure = "role-unreadable";
                break;
            }
            answer = guardedVisit(element, 1);
            if (answer && answer->kind == Visit::Kind::batchCannotComplete) {
                result.failure = "role-unreadable";
                break;
            }
        }
        if (!answer) {
            break;
        }
        if (answer->kind == Visit::Kind::failure) {
            result.failure = answer->failure;
            break;
        }
        if (answer->kind == Visit::Kind::editor) {
            // Both vectors grow together, so an index names the same editor in each; pickEditor
            // relies on that. The children of an editor are not queued.
            result.fields.push_back(answer->editor);
            result.elements.push_back(element);
        } else if (answer->kind == Visit::Kind::children) {
            // The queue keeps its visited entries, so its size counts everything ever added. With
            // 100 nodes allowed, children that would bring it above 200 end the search, and none
            // of them is added.
            if (queue.size() + answer->children.size() > 2 * static_cast<std::size_t>(nodes)) {
                result.failure = "queue-limit";
                break;
            }
            for (const AXElement& child : answer->children) {
                queue.emplace_back(child, level + 1);
            }
        }
    }
    return result;
}

std::pair<std::string, std::optional<AXElement>> pickEditor(const Result& result) {
    // A search that stopped early may have missed editors, so even a single candidate found by
    // then is not picked.
    if (result.failure) {
        return {"incomplete-" + *result.failure, std::nullopt};
    }
    std::optional<AXElement> picked;
    int candidates = 0;
    for (std::size_t i = 0; i < result.fields.size(); ++i) {
        if (result.fields[i].isCandidate()) {
            ++candidates;
            // Overwritten by later candidates, which does no harm because it is returned only when
            // the count is one.
            picked = result.elements[i];
        }
    }
    if (candidates == 1) {
        return {"single-editor", picked};
    }
    return {candidates == 0 ? "no-editor" : "several-editors", std::nullopt};
}

} // namespace marlet::DictationEditorSearch

namespace marlet::DictationLeadingSpace {

// Blocks on reads from another process, so requestEditorRead calls it on a serial queue. A failure
// before the search leaves the counts at their defaults.
EditorRead readEditor(int pid) {
    namespace Search = DictationEditorSearch;
    auto& ax = platform::Desktop::current().accessibility();
    const platform::AXElement app = ax.applicationElement(pid);
    ax.setMessagingTimeout(app, Search::messagingTimeout);
    auto windowValue = ax.copyAttributeValue(app, "AXFocusedWindow");
    const auto* window = windowValue ? windowValue->get<platform::AXElement>() : nullptr;
    if (!window) {
        return {std::nullopt, "no-window"};
    }
    ax.setMessagingTimeout(*window, Search::messagingTimeout);
    auto position = ax.copyAttributeValue(*window, "AXPosition");
    auto size = ax.copyAttributeValue(*window, "AXSize");
    auto windowFrame = Search::frame(position ? std::optional(*position) : std::nullopt,
                                     size ? std::optional(*size) : std::nullopt);
    // Without the window's frame, visibility could not be judged for the editors found.
    if (!windowFrame) {
        return {std::nullopt, "no-window-frame"};
    }
    const auto result = Search::search(
        *window,
        [&](const platform::AXElement& element, int attempt) {
            // No failure reporter and no length reader are passed, as the picked field is read in
            // full afterwards.
            return Search::visit(element, attempt, {}, {}, *windowFrame);
        },
        Search::windowEditorBudget);
    auto [outcome, picked] = Search::pickEditor(result);
    EditorRead read{std::nullopt,
                    outcome,
                    result.visited,
                    static_cast<std::int64_t>(result.fields.size()),
                    result.readAttempts,
                    result.batchRetries,
                    0};
    if (picked) {
        ax.setMessagingTimeout(*picked, Search::editorMessagingTimeout);
        read.field = DeliveryRepair::FieldSnapshot::read(*picked);
        // The search did find one editor, but its content could not be read. The outcome word
        // changes while the counts of the search are kept.
        if (!read.field) {
            read.outcome = "editor-unreadable";
        }
    }
    return read;
}

void requestEditorRead(int pid, std::function<void(EditorRead)> completion) {
    // The finished flag below has no lock, so this call and both deliveries belong to the main
    // thread.
    assert(platform::Thread::isMainThread());
    auto& queue = AccessibilityQueues::serial("com.marlet.dictation-leading-space",
                                              platform::QualityOfService::userInitiated);
    const double start = systemUptimeNow();
    // Shared by the copies of deliver, so whichever comes first, the read or the deadline, sets it
    // for both.
    auto finished = std::make_shared<bool>(false);
    auto deliver = [finished, start, completion = std::move(completion)](EditorRead read) {
        // Sets the flag and tests its former value in one step; the second delivery returns here,
        // and the completion runs once.
        if (std::exchange(*finished, true)) {
            return;
        }
        // Counted from the request, so time spent waiting in the serial queue is included.
        read.ms = std::lround((systemUptimeNow() - start) * 1000);
        completion(std::move(read));
    };
    queue.async([pid, deliver] {
        EditorRead read = readEditor(pid);
        // The result goes back to the main queue, where the deadline fires too, so the two cannot
        // run at the same moment.
        platform::DispatchQueue::main().async([deliver, read] { deliver(read); });
    });
    // The deadline does not stop the read. It still runs to its end on the serial queue, where it
    // can hold up a later request, and its result is dropped.
    platform::DispatchQueue::main().asyncAfter(DictationEditorSearch::windowEditorDeadline, [deliver] {
        deliver({std::nullopt, "deadline"});
    });
}

} // namespace marlet::DictationLeadingSpace
