#pragma once

#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/ui/Color.hpp"
#include "presence/CaretMarkGeometry.hpp"
#include "presence/CaretMarkMotion.hpp"
#include "presence/CaretMarkPolicy.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {
class DispatchQueue;
class Timer;
namespace ui {
class HostingWindow;
}
} // namespace marlet::platform

namespace marlet {

class CaretMarkView;

// The ways of asking for the caret's line rectangle, in search order; the log names them by letter.
enum class CaretMarkRoute { collapsed, marker, next, previous };
inline constexpr CaretMarkRoute caretMarkRoutes[] = {CaretMarkRoute::collapsed, CaretMarkRoute::marker,
                                                     CaretMarkRoute::next, CaretMarkRoute::previous};
std::string_view rawValue(CaretMarkRoute route);

// The soft glow at the text caret of the focused field while the person dictates ("caretMark").
// Shown and hidden from any thread; the main thread owns the phase, the session, the springs, the
// panel and the timer. The caret is read over accessibility on the serial queue
// "com.marlet.caret-mark.ax" at a pace that adapts to how fast the target answers; each changed
// reading is handed to the main thread, and each session ends with one summary line in the log.
class CaretMark {
public:
    enum class Phase { listening, recognising };

    // Accessibility space: origin at the top-left of the primary display, y down.
    struct Reading {
        std::int32_t pid = 0;
        double caretX = 0;
        platform::Rect line;
        bool operator==(const Reading&) const = default;
    };

    class Probe;

    static constexpr std::string_view settingKey = "caretMark";
    static constexpr std::string_view queueLabel = "com.marlet.caret-mark.ax";
    static constexpr double firstReadDelay = 0.2;
    static constexpr float elementTimeout = 0.5f;
    static constexpr double slowReadSpacing = 0.25;
    static constexpr std::size_t keptPollTimes = 4000;
    // A tick places the mark again at least this often, following app switches and secure input.
    static constexpr double placementSpacing = 0.1;

    static CaretMark& shared();
    CaretMark();
    ~CaretMark();
    CaretMark(const CaretMark&) = delete;
    CaretMark& operator=(const CaretMark&) = delete;

    void show(Phase phase);
    void hide();
    // Live typing wrote into the field: the caret is read fast for a moment.
    void noteWrite();
    static bool isEnabled();

    // Main thread.
    void startAnimation();
    void tick();
    void place();

    // The entry at fraction q of the sorted poll durations, "%.1f"; "-" without any.
    static std::string percentile(std::vector<double> times, double q);

    // Inspection, main thread.
    std::optional<Phase> phase() const { return phase_; }
    Phase shownPhase() const { return shownPhase_; }
    std::uint64_t session() const { return session_; }
    const std::optional<Reading>& latest() const { return latest_; }
    const std::optional<platform::Rect>& placed() const { return placed_; }
    bool isAnimating() const { return animation_ != nullptr; }
    const CaretMarkSpring& presenceSpring() const { return presence_; }
    const std::shared_ptr<platform::ui::HostingWindow>& panel() const { return panel_; }
    CaretMarkView* view() const { return view_; }

private:
    void openSession();
    void makePanel();

    // The queue's side.
    void begin(std::uint64_t session);
    void locateCaret(std::uint64_t session);
    void endProbe(std::uint64_t session);
    std::uint64_t liveSession();
    void handOver(std::uint64_t session, const std::optional<Reading>& result);
    static std::string summary(const Probe& probe);

    // Main thread.
    std::optional<Phase> phase_;
    Phase shownPhase_ = Phase::listening;
    std::uint64_t session_ = 0;
    std::shared_ptr<platform::ui::HostingWindow> panel_;
    CaretMarkView* view_ = nullptr;
    std::shared_ptr<platform::Timer> animation_;
    double lastTick_ = 0;
    std::optional<Reading> latest_;
    double lastPlacement_ = 0;
    std::optional<platform::Rect> placed_;
    std::optional<bool> colourIsDark_;
    CaretMarkSpring presence_ = CaretMarkMotion::presence();
    CaretMarkSpring level_ = CaretMarkMotion::level();
    CaretMarkSpring breath_ = CaretMarkMotion::breath();

    std::mutex lock_;
    std::uint64_t liveSession_ = 0; // under lock_
    double lastWrite_ = 0;          // under lock_

    // The queue's.
    std::unique_ptr<Probe> probe_;
    std::map<std::string, bool, std::less<>> collapsedOneLineUp_;
    // Last, so that its thread stops before anything it touches goes.
    std::unique_ptr<platform::DispatchQueue> queue_;
};

} // namespace marlet
