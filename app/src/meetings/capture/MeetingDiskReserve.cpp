/*
 * Measures the free space for meetings and judges it against the reserve. A recording's probes
 * read it in the background and store the result on the main queue, where Streak can count low
 * readings; a start either reuses that stored result or reads the space itself. The hooks and the
 * last probe live in one state object, which has no lock and relies on main-thread use.
 */
#include "meetings/capture/MeetingDiskReserve.hpp"

#include "meetings/MeetingCapture.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

struct ReserveState {
    MeetingDiskReserve::Hooks hooks = MeetingDiskReserve::Hooks::live();
    std::optional<MeetingDiskReserve::Probe> lastProbe;
};

ReserveState& reserveState() {
    return platform::Platform::current().shared<ReserveState>();
}

} // namespace

MeetingDiskReserve::Hooks MeetingDiskReserve::Hooks::live() {
    return Hooks{
        .currentFolder = []() -> std::optional<std::filesystem::path> {
            const auto session = MeetingCapture::shared().session();
            return session ? std::optional(session->folder()) : std::nullopt;
        },
        .freeBytes = []() -> std::optional<std::int64_t> {
            // The system keeps no purgeable space aside here: what important work may use is what
            // anyone may.
            const auto free = platform::Files::freeSpace(MeetingCapture::meetingsRootPath());
            return free ? std::optional(static_cast<std::int64_t>(*free)) : std::nullopt;
        },
        .onBackground =
            [](std::function<void()> work) {
                platform::DispatchQueue::global(platform::QualityOfService::utility).async(std::move(work));
            },
        .onMain = [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); },
    };
}

MeetingDiskReserve::Hooks& MeetingDiskReserve::hooks() {
    return reserveState().hooks;
}

const std::optional<MeetingDiskReserve::Probe>& MeetingDiskReserve::lastProbe() {
    return reserveState().lastProbe;
}

// An unreadable value is not low, so a failed reading neither blocks a start nor stops a
// recording. The bound is strict: exactly 268435456 bytes still passes.
bool MeetingDiskReserve::isLow(std::optional<std::int64_t> freeBytes) {
    return freeBytes && *freeBytes < reserveBytes;
}

// One reading that is not low, an unreadable one included, starts the count over. Readings of low,
// low, unreadable, low leave lows at 1, 2, 0, 1 and return false each time; three lows running
// return true at the third.
bool MeetingDiskReserve::Streak::note(std::optional<std::int64_t> freeBytes) {
    if (!isLow(freeBytes)) {
        lows = 0;
        return false;
    }
    ++lows;
    return lows >= stopStreak;
}

void MeetingDiskReserve::probe(std::function<void(std::optional<std::int64_t>)> continuation) {
    // The hooks are copied on the calling thread, so the background work never touches the shared
    // state, and replacing the hooks midway does not split one probe between two sets.
    const Hooks current = hooks();
    current.onBackground([current, continuation = std::move(continuation)] {
        const auto free = current.freeBytes();
        current.onMain([free, continuation] {
            // Recorded before the continuation runs, so lastProbe already holds this reading
            // there.
            recordProbe(free);
            continuation(free);
        });
    });
}

void MeetingDiskReserve::recordProbe(std::optional<std::int64_t> freeBytes) {
    reserveState().lastProbe = Probe{freeBytes, platform::Clock::active().now()};
}

void MeetingDiskReserve::forgetProbe() {
    reserveState().lastProbe.reset();
}

bool MeetingDiskReserve::startWouldCross(platform::Date now) {
    auto& state = reserveState();
    // A probe 40 s old that was not low answers without touching the disk; at 60 s or more, or if
    // it was low, the space is read again. An unreadable probe counts as not low and is reused
    // too.
    if (state.lastProbe && now - state.lastProbe->at < probeReuseSeconds &&
        !isLow(state.lastProbe->freeBytes)) {
        return false;
    }
    const auto free = state.hooks.freeBytes();
    state.lastProbe = Probe{free, now};
    if (!isLow(free)) {
        return false;
    }
    // A refused start leaves no probe behind, so the next attempt measures afresh and lastProbe
    // returns none.
    state.lastProbe.reset();
    return true;
}

} // namespace marlet
