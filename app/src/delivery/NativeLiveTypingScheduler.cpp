#include "delivery/NativeLiveTypingScheduler.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"

namespace marlet {
namespace {

class RunLoopTimer final : public NativeLiveTypingRepeating {
public:
    explicit RunLoopTimer(std::shared_ptr<platform::Timer> timer) : timer_(std::move(timer)) {}
    ~RunLoopTimer() override { timer_->invalidate(); }
    void invalidate() override { timer_->invalidate(); }

private:
    std::shared_ptr<platform::Timer> timer_;
};

} // namespace

NativeLiveTypingScheduler NativeLiveTypingScheduler::live() {
    return NativeLiveTypingScheduler{
        .uptime = [] { return platform::Clock::active().uptime(); },
        .after = [](double seconds,
                    Job job) { platform::DispatchQueue::main().asyncAfter(seconds, std::move(job)); },
        .every = [](double seconds, Job job) -> std::unique_ptr<NativeLiveTypingRepeating> {
            auto timer = platform::RunLoop::main().scheduleTimer(
                seconds, true, [job = std::move(job)](platform::Timer&) { job(); },
                platform::RunLoopModes::common());
            return std::make_unique<RunLoopTimer>(std::move(timer));
        },
    };
}

} // namespace marlet
