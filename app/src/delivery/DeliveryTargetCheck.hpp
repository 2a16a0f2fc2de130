#pragma once

#include "delivery/DeliveryFocusRead.hpp"
#include "delivery/DeliveryTargetPolicy.hpp"
#include "delivery/DeliveryTargetVerdict.hpp"
#include "delivery/DeliveryWindowEditors.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace marlet {

// Before a finished dictation or a command's output is written into another application: can the
// focused element take text? Two focus reads on the check queue (the second only for a candidate, after
// a settle and a wake of the tree), a walk of the page for inputs, and a main-thread deadline; exactly
// one log line per check. The platform is reached through a `Reader` only.
class DeliveryTargetCheck {
public:
    DeliveryTargetCheck() = delete;

    using Element = platform::AXElement;

    struct Result {
        DeliveryTargetVerdict verdict = DeliveryTargetVerdict::unknown;
        std::string line;
        DeliveryTargetPolicy::Action action = DeliveryTargetPolicy::Action::type;
    };

    // A focus read with the focused element and the page root it found.
    struct FocusAnswer {
        DeliveryFocusRead read;
        std::optional<Element> element;
        std::optional<Element> pageRoot;
    };

    struct Reader {
        std::function<FocusAnswer(std::int32_t pid, const std::optional<Element>& first)> focus;
        std::function<DeliveryWindowEditors(const std::optional<Element>& pageRoot)> pageInputs;
        std::function<void(std::function<void()>)> wake;                  // prepares the tree, then off main
        std::function<void(double delay, std::function<void()>)> offMain; // on the check queue
        std::function<void(std::function<void()>)> onMain;
        std::function<void(double delay, std::function<void()>)> deadline; // on the main queue
        std::function<double()> clock;                                     // system uptime

        static Reader live();
    };

    // The outcome of visiting one node of the page walk.
    template <class Node> struct WindowVisit {
        enum class Kind { children, unreadable, input, leaf };
        Kind kind = Kind::leaf;
        std::vector<Node> children;
        std::string reason;
    };

    static constexpr double deadlineSeconds = 1.0;
    static constexpr double settleDelay = 0.15;
    static constexpr int pageBudget = 4096;
    static constexpr double pageTimeLimit = 0.3;
    static constexpr float elementTimeout = 0.1f;
    static constexpr float visitTimeout = 0.025f;
    static constexpr int parentSteps = 12;
    static constexpr std::string_view queueLabel = "com.marlet.delivery-target";
    static constexpr std::array<std::string_view, 3> visitAttributes{"AXRole", "AXIsEditable", "AXChildren"};
    static constexpr std::string_view deadlineSuffix = " (deadline: the reads did not answer in time)";

    // Stands in for the live reader in every check while set; the app never sets it. Main thread.
    static std::optional<Reader>& readerOverride();

    // Main thread. Exactly one continuation is called, once, on the main thread: at once without an
    // application or while the compose stage stands in (and no reader override is set), else after
    // the queued check.
    static void run(const std::optional<platform::RunningApplication>& app, bool noFieldNoTyping,
                    bool historyEnabled, const std::optional<std::string>& bundleIdentifier,
                    std::function<void()> type, std::function<void()> keep);
    // One check; the completion runs once on the main thread, within the deadline while the main thread
    // runs.
    static void perform(std::int32_t pid, const std::string& bundleIdentifier, bool noFieldNoTyping,
                        bool historyEnabled, std::function<void(Result)> completion);

    // The beginning every delivery-target line shares; the path is "ordinary" for this check and
    // "live" for the field live typing takes.
    static std::string lineHead(DeliveryTargetVerdict verdict, std::string_view role,
                                std::string_view bundleIdentifier, std::string_view path);
    static std::string logLine(DeliveryTargetVerdict verdict, const DeliveryFocusRead& first,
                               const std::optional<DeliveryFocusRead>& second,
                               const std::optional<DeliveryWindowEditors>& pageInputs,
                               std::string_view bundleIdentifier, long long elapsedMs,
                               DeliveryTargetPolicy::Action action, bool noFieldNoTyping, bool browser);

    // The live reads; they block on accessibility calls, each bounded by its timeout.
    static FocusAnswer readFocus(std::int32_t pid, const std::optional<Element>& first);
    static DeliveryWindowEditors readPageInputs(const std::optional<Element>& pageRoot);
    static WindowVisit<Element> visit(const Element& element);
    static WindowVisit<Element> classify(const std::optional<std::string>& role,
                                         const std::optional<bool>& editable,
                                         const std::optional<std::vector<Element>>& children,
                                         std::optional<std::int32_t> childrenError);

    // A breadth-first walk for an input under the root, within a visit budget, a queue of twice the
    // budget and a time limit.
    template <class Node, class Visit, class Clock>
    static DeliveryWindowEditors walk(const Node& root, int budget, const Clock& clock, const Visit& visit,
                                      double timeLimit);

    static platform::DispatchQueue& queue();
};

template <class Node, class Visit, class Clock>
DeliveryWindowEditors DeliveryTargetCheck::walk(const Node& root, int budget, const Clock& clock,
                                                const Visit& visit, double timeLimit) {
    using Kind = typename WindowVisit<Node>::Kind;
    const double start = clock();
    const auto timeUp = [&] { return clock() >= start + timeLimit; };
    if (budget < 1) {
        return DeliveryWindowEditors::none(0, false);
    }
    if (timeUp()) {
        return DeliveryWindowEditors::unreadable("time-limit");
    }
    std::vector<Node> queue{root};
    std::unordered_set<Node> visited;
    std::int64_t count = 0;
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        if (visited.insert(queue[cursor]).second) {
            ++count;
            WindowVisit<Node> answer = visit(queue[cursor]);
            if (answer.kind == Kind::unreadable) {
                return DeliveryWindowEditors::unreadable(std::move(answer.reason));
            }
            if (answer.kind == Kind::input) {
                return DeliveryWindowEditors::some(1);
            }
            if (answer.kind == Kind::children) {
                if (queue.size() + answer.children.size() > 2 * static_cast<std::size_t>(budget)) {
                    return DeliveryWindowEditors::unreadable("queue-limit");
                }
                queue.insert(queue.end(), answer.children.begin(), answer.children.end());
            }
        }
        if (cursor + 1 == queue.size()) {
            return timeUp() ? DeliveryWindowEditors::unreadable("time-limit")
                            : DeliveryWindowEditors::none(count, true);
        }
        if (count >= budget) {
            return DeliveryWindowEditors::none(count, false);
        }
        if (timeUp()) {
            return DeliveryWindowEditors::unreadable("time-limit");
        }
    }
    return DeliveryWindowEditors::none(count, true);
}

} // namespace marlet
