#pragma once

#include "delivery/DictationAutofocusPolicy.hpp"
#include "delivery/DictationLeadingSpace.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/AXValue.hpp"
#include "platform/desktop/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace marlet {

// A bounded breadth-first walk of a window's accessibility tree for its text editors: limits on
// nodes, depth, queue and time, one batched read per element, toolbars, menus, search and navigation
// subtrees skipped. Blocks on accessibility calls; nothing is logged here.
namespace DictationEditorSearch {

inline constexpr float messagingTimeout = 0.025f;
inline constexpr double defaultBudget = 0.9;
inline constexpr double windowEditorBudget = 0.3;
inline constexpr double windowEditorDeadline = 0.4;
inline constexpr int nodeLimit = 4096;
inline constexpr int depthLimit = 64;
inline constexpr float editorMessagingTimeout = 0.1f;

struct Visit {
    enum class Kind { children, editor, failure, ignored, batchCannotComplete };
    Kind kind = Kind::ignored;
    std::vector<platform::AXElement> children;
    DictationAutofocusPolicy::Field editor;
    std::string failure;
};

struct Result {
    std::vector<DictationAutofocusPolicy::Field> fields;
    std::vector<platform::AXElement> elements;
    std::int64_t visited = 0;
    std::int64_t readAttempts = 0;
    std::int64_t batchRetries = 0;
    std::optional<std::string> failure;
    bool isComplete() const { return !failure; }
};

// Where a visit's read went wrong.
enum class ReadStage { batch, array, role };
// What the role slot of a batch answer held; `missing` is a null in the slot.
enum class RoleShape { missing, emptyString, string, axError, other };
std::string_view rawValue(ReadStage stage);
std::string_view rawValue(RoleShape shape);

// One failed read of a visit, for the log of the walk's user.
struct ReadFailure {
    ReadStage stage = ReadStage::batch;
    std::int32_t batchAX = 0; // 0 when the batch call succeeded
    std::optional<std::int64_t> returnedCount;
    std::optional<RoleShape> roleShape;
    std::optional<std::int32_t> roleAX;
    int attempt = 0; // 1 for the retry of an element
    bool operator==(const ReadFailure&) const = default;
    // "stage=… batchAX=… returnedCount=… roleShape=… roleAX=… attempt=…".
    std::string summary() const;
};

using ReadFailureReporter = std::function<void(const ReadFailure& failure)>;
// The UTF-16 length of an element's text, none when it cannot be read.
using LengthReader = std::function<std::optional<std::int64_t>(const platform::AXElement& element)>;
using Visitor = std::function<Visit(const platform::AXElement& element, int attempt)>;

Result search(const platform::AXElement& root, const Visitor& visitor, double budget = defaultBudget,
              int nodes = nodeLimit, int depth = depthLimit, const std::function<double()>& clock = {});
// The reporter hears every failed read; the length reader measures an editor whose caret is unreadable.
Visit visit(const platform::AXElement& element, int attempt, const ReadFailureReporter& reporter,
            const LengthReader& lengthReader, const platform::Rect& windowFrame);
// The element's batch of attributes, none when the call failed or answered something unusable.
std::optional<std::vector<platform::AXValue>> readBatch(const platform::AXElement& element, int attempt,
                                                        const ReadFailureReporter& reporter);
std::optional<platform::Rect> frame(const std::optional<platform::AXValue>& position,
                                    const std::optional<platform::AXValue>& size);
// The outcome word and the one editor picked.
std::pair<std::string, std::optional<platform::AXElement>> pickEditor(const Result& result);

} // namespace DictationEditorSearch

namespace DictationLeadingSpace {

// The window-editor read of an application's focused window, blocking.
EditorRead readEditor(int pid);
// Runs the read on its own queue and answers on the main queue exactly once: with the read, or with
// a "deadline" read when it takes longer than 0.4 s. Main thread.
void requestEditorRead(int pid, std::function<void(EditorRead)> completion);

} // namespace DictationLeadingSpace
} // namespace marlet
