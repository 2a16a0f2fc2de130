/*
 * Counts open dictations as a set of tokens and keeps one system activity for all of them. begin
 * adds a token, announces it to RecognitionTransport and schedules the fuse; end undoes this, and
 * the last token to go releases the activity. One mutex guards both the set and the activity.
 */
#include "dictation/DictationActivity.hpp"

#include "common/Log.hpp"
#include "dictation/RecognitionTransport.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>
#include <set>

namespace marlet::DictationActivity {
namespace {

struct State {
    std::mutex lock;
    std::set<std::string> holds;
    std::optional<platform::ProcessActivities::Token> activity;
};

State& state() {
    return platform::Platform::current().shared<State>();
}

bool activityWanted() {
    return platform::Defaults::standard().boolValue(settingKey).value_or(true);
}

// isHeld has released the lock before end takes it again, as the mutex is not recursive.
void fuse(const std::string& token) {
    if (!isHeld(token)) {
        return;
    }
    Log::write("⚠ dictation: activity assertion held longer than " +
               std::to_string(static_cast<int>(fuseDelay)) +
               " s — some exit path did not release it. Releasing by the fuse");
    DictationActivity::end(token);
}

} // namespace

std::string begin() {
    std::string token = platform::Crypto::uuidString();
    auto& s = state();
    {
        std::lock_guard guard(s.lock);
        s.holds.insert(token);
        // The setting is read only while no activity is held, so turning it off later does not
        // drop one already taken.
        if (!s.activity && activityWanted()) {
            s.activity = platform::ProcessActivities::current().begin(options, std::string(reason));
        }
    }
    RecognitionTransport::beginForeground(token);
    // The timer is not cancelled by end; after a normal release it finds the token gone and does
    // nothing.
    platform::DispatchQueue::global(platform::QualityOfService::utility).asyncAfter(fuseDelay, [token] {
        fuse(token);
    });
    return token;
}

void end(const std::optional<std::string>& token) {
    if (!token) {
        return;
    }
    auto& s = state();
    std::lock_guard guard(s.lock);
    // Only the call that removes the token goes on, so a repeated end cannot release the
    // foreground mark twice.
    if (s.holds.erase(*token) == 0) {
        return;
    }
    RecognitionTransport::endForeground(*token);
    if (s.holds.empty() && s.activity) {
        platform::ProcessActivities::current().end(*s.activity);
        s.activity.reset();
    }
}

bool isActive() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return !s.holds.empty();
}

bool isHeld(const std::string& token) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.holds.contains(token);
}

} // namespace marlet::DictationActivity
