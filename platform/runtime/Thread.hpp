#pragma once

#include "platform/runtime/Activity.hpp"

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <thread>

namespace marlet::platform {

// A named thread of the runtime. It counts as running for the idle wait of tests until it parks
// in a runtime wait or finishes.
class Thread {
public:
    Thread(std::string name, std::function<void()> body);
    ~Thread(); // joins
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void join();
    // Lets the thread run on alone: for a thread whose own work ends the object that holds it.
    void detach();
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
    const std::string& name() const { return name_; }

    // The name of the calling thread ("main" for the main thread, "" for threads made elsewhere).
    static const std::string& currentName();
    // The calling thread's place in the runtime's activity; none for a thread the runtime did not
    // make (the main thread included).
    static std::optional<Activity::ThreadKey> currentActivityKey();
    static bool isMainThread();

private:
    std::string name_;
    std::thread thread_;
};

// Stops the process with a message when called off the main thread: interface state is the main
// thread's alone.
void assertMainThread(std::source_location where = std::source_location::current());
// The same on the main thread, for work that may block for as long as a person takes to answer.
void assertOffMainThread(std::source_location where = std::source_location::current());

} // namespace marlet::platform
