#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace marlet {

// The one serial queue of the requests that carry audio to the local Whisper server: one request on
// the wire at a time, a dictation's requests before every background request, and background
// requests held back while any dictation is in progress. `pending`, `active` and the foreground
// owners live on the queue alone; every operation may be called from any thread and only posts
// there. Reached through RecognitionTransport.
class RecognitionRequestQueue : public std::enable_shared_from_this<RecognitionRequestQueue> {
public:
    enum class Priority { foreground, background };
    // Ends the job's turn on the wire; whenever and wherever it is called, once or again.
    using Done = std::function<void()>;
    // Runs the job on the queue with the milliseconds it waited; it must call `done` once its
    // exchange is over, whether it succeeded or not.
    using Start = std::function<void(std::int64_t waitMilliseconds, Done done)>;

    static constexpr std::string_view label = "com.marlet.recognition-requests";

    struct Job {
        std::string id;
        std::uint64_t submitted = 0; // uptime in nanoseconds, taken on the queue
        Priority priority = Priority::background;
        Start start;
    };

    static RecognitionRequestQueue& shared();

    void submit(Priority priority, Start start);
    // A dictation in progress: background jobs wait until its owner is removed. Added twice, held once.
    void addForegroundOwner(std::string owner);
    // Removes the owner (an unknown one removes nothing) and lets the next job go.
    void removeForegroundOwner(std::string owner);

private:
    void pump();
    void finish(const std::string& id);

    std::deque<Job> pending_;
    std::optional<std::string> active_;
    std::set<std::string> foregroundOwners_;
    // Last, so it goes first: its threads end before the state its blocks touch.
    platform::DispatchQueue queue_{std::string(label)};
};

} // namespace marlet
