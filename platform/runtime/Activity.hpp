#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace marlet::platform {

// Counts the runtime's threads that are running rather than parked, so a test can wait until
// every queue and loop thread has finished what the clock or a post made ready, and name the ones
// that never do. Only threads the runtime made (queue workers, named Threads) are counted; the main
// thread is checked apart. It also lists the answers from outside the process that the app awaits
// (`AwaitedAnswer`), which a test lets come before it moves the manual clock on.
class Activity {
public:
    // One counted thread.
    using ThreadKey = std::uint64_t;

    // Counts the thread from before it runs, so that the work it was made for is never missed.
    ThreadKey threadStarted(std::string name);
    void threadEnded(ThreadKey thread);
    // A thread parks once for each wait it is in (a blocking call may wait inside another).
    void parked(ThreadKey thread) { change(thread, +1); }
    void resumed(ThreadKey thread) { change(thread, -1); }
    // Called when work is posted to the main loop, which the idle wait also watches.
    void mainPosted();

    int running() const;
    // The names of the counted threads that run now.
    std::vector<std::string> runningThreads() const;

    enum class Wake { idle, mainWork, expired };
    // Waits (in real time) until no counted thread runs, the main loop got work or `until` passed.
    Wake waitIdleOrMainWork(
        std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());
    // Waits (in real time) until every runtime thread has ended, those let run alone included.
    void waitAllEnded();

    // An answer from outside the process that the app awaits: what it is, and whether a test's
    // clock waits for it or runs no faster than real time meanwhile.
    struct Answer {
        std::string what;
        bool holdsClock = true;
    };
    using AnswerKey = std::uint64_t;
    AnswerKey answerAwaited(Answer answer);
    void answerEnded(AnswerKey answer);
    // Oldest first.
    std::vector<Answer> awaitedAnswers() const;

private:
    struct CountedThread {
        std::string name;
        int parks = 0;
    };

    void change(ThreadKey thread, int parks);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<ThreadKey, CountedThread> threads_;
    ThreadKey nextThread_ = 0;
    int running_ = 0;
    unsigned mainPosts_ = 0;
    unsigned mainPostsSeen_ = 0;
    std::map<AnswerKey, Answer> answers_;
    AnswerKey nextAnswer_ = 0;
};

} // namespace marlet::platform
