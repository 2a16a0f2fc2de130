#pragma once

#include <condition_variable>
#include <mutex>

namespace marlet::platform {

// Counts the runtime's threads that are running rather than parked, so a test can wait until
// every queue and loop thread has finished what the clock or a post made ready. Only threads the
// runtime made (queue workers, named Threads) are counted; the main thread is checked apart.
class Activity {
public:
    void threadStarted();
    void threadEnded();
    void parked() { change(-1); }
    void resumed() { change(+1); }
    // Called when work is posted to the main loop, which the idle wait also watches.
    void mainPosted();

    int running() const;

    // Waits (in real time) until no counted thread runs or the main loop got work; true when idle.
    bool waitIdleOrMainWork();
    // Waits (in real time) until every runtime thread has ended, those let run alone included.
    void waitAllEnded();

private:
    void change(int delta);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
    int alive_ = 0;
    unsigned mainPosts_ = 0;
    unsigned mainPostsSeen_ = 0;
};

} // namespace marlet::platform
