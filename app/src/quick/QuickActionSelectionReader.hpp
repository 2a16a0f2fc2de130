#pragma once

#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/Geometry.hpp"
#include "quick/QuickActionTypes.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Reads the selection of the frontmost application through accessibility, off the main thread, and
// refuses where a drag means something else: a secure field and the window chrome. Every read has a
// generation; a read overtaken by a newer one or by `invalidate` never reaches its caller.
class QuickActionSelectionReader : public std::enable_shared_from_this<QuickActionSelectionReader> {
public:
    enum class Outcome { selection, none, secure, dragBlocked };

    static constexpr std::string_view queueLabel = "com.marlet.quick-actions.ax-probe";
    static constexpr float messagingTimeout = 0.5f;
    // Before the second and third probe of a read that follows the mouse.
    static constexpr std::array<double, 2> retryDelays{0.18, 0.35};
    static constexpr std::size_t maxSelectionLength = 250000;
    static constexpr int walkDepth = 8;
    static constexpr std::size_t minimumSelection = 2;
    static constexpr double chromeBand = 72;

    using Completion = std::function<void(std::optional<QuickActionSelection>)>;

    // Main thread. The pointer hint and the anchor are in bottom-left screen coordinates. The
    // completion runs once on the main thread, unless the read is overtaken.
    void read(std::optional<platform::Point> pointerHint, bool keepAnchor,
              const std::set<std::string>& disabledApps, Completion completion, platform::Point anchor);
    // Main thread: every read under way ends without calling its completion.
    void invalidate();

    static std::string_view logLabel(Outcome outcome);
    // Between the top-left display space and bottom-left screen coordinates; its own inverse.
    static platform::Point cocoaPoint(platform::Point point, double screenMaxY);
    static platform::Rect cocoaRect(platform::Rect rect, double screenMaxY);
    // The top edge of the first screen, 0 without one.
    static double screenMaxY();
    static bool contains(const std::vector<platform::AXElement>& elements,
                         const platform::AXElement& element);

private:
    struct Read;
    struct Probe;

    void probe(const std::shared_ptr<const Read>& read, std::size_t attempt);
    void finish(const std::shared_ptr<const Read>& read, const Probe& result);
    bool isWindowChromeDrag(platform::Point hint) const;
    Probe readSelection(const Read& read) const;

    std::atomic<std::int64_t> readGeneration_ = 0;
};

} // namespace marlet
