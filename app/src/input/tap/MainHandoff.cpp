#include "input/tap/MainHandoff.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <mutex>

namespace marlet {
namespace {

constexpr std::string_view noActivity = "—";

struct MissPeriod {
    std::mutex lock;
    std::optional<platform::Date> missedSince;
    int missedCount = 0;
    std::string missedActivity{noActivity};
};

MissPeriod& missPeriod() {
    return platform::Platform::current().shared<MissPeriod>();
}

} // namespace

void MainHandoff::performOnMain(std::function<void()> block) {
    platform::RunLoop::main().perform(std::move(block), platform::RunLoopModes::common());
}

bool MainHandoff::countIfMissing() {
    auto& period = missPeriod();
    std::lock_guard guard(period.lock);
    if (!period.missedSince) {
        return false;
    }
    ++period.missedCount;
    return true;
}

void MainHandoff::recordMiss(std::string activity) {
    auto& period = missPeriod();
    std::lock_guard guard(period.lock);
    if (!period.missedSince) {
        period.missedSince = platform::Clock::active().now();
        period.missedActivity = std::move(activity);
    }
    ++period.missedCount;
}

std::optional<MainHandoff::MissReport> MainHandoff::takeMissReport() {
    auto& period = missPeriod();
    std::lock_guard guard(period.lock);
    if (!period.missedSince) {
        return std::nullopt;
    }
    MissReport report{platform::Clock::active().now() - *period.missedSince, period.missedCount,
                      std::move(period.missedActivity)};
    period.missedSince.reset();
    period.missedCount = 0;
    period.missedActivity = noActivity;
    return report;
}

void MainHandoff::logMissReport(int count, std::string_view activity, double elapsed) {
    Log::write("event tap: main thread did not answer for " +
               std::to_string(static_cast<long long>(elapsed * 1000)) + " ms - " + std::to_string(count) +
               " keys passed to the app without layers, in order (main thread: " + std::string(activity) +
               ")");
}

} // namespace marlet
