/*
 * Starts named threads, reports their start and end to the platform's Activity, and tells code
 * which thread it is on. The new thread stores its name and key in thread-local variables, which
 * currentName and currentActivityKey read back. Destroying a Thread waits for its body unless it
 * was detached.
 */
#include "platform/runtime/Thread.hpp"

#include "platform/runtime/Platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

namespace marlet::platform {
namespace {

thread_local std::string currentThreadName;
thread_local std::optional<Activity::ThreadKey> currentThreadKey;

} // namespace

Thread::Thread(std::string name, std::function<void()> body) : name_(std::move(name)) {
    Activity& activity = Platform::current().activity();
    // Registered by the creating thread, so the activity knows of the new one before the
    // constructor returns.
    const Activity::ThreadKey key = activity.threadStarted(name_);
    // Nothing of this object is captured, so a detached thread may outlive it; the activity is
    // held by reference and must last until threadEnded.
    thread_ = std::thread([name = name_, &activity, key, body = std::move(body)] {
        currentThreadName = name;
        currentThreadKey = key;
        // The kernel keeps 15 characters; the end of a dotted label is the telling part.
        std::string shortName = name.size() > 15 ? name.substr(name.size() - 15) : name;
        pthread_setname_np(pthread_self(), shortName.c_str());
        body();
        activity.threadEnded(key);
    });
}

Thread::~Thread() {
    join();
}

void Thread::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void Thread::detach() {
    if (thread_.joinable()) {
        thread_.detach();
    }
}

const std::string& Thread::currentName() {
    static const std::string mainName = "main";
    return isMainThread() ? mainName : currentThreadName;
}

std::optional<Activity::ThreadKey> Thread::currentActivityKey() {
    return currentThreadKey;
}

// Without a platform no thread counts as the main one, so assertMainThread aborts and
// assertOffMainThread passes.
bool Thread::isMainThread() {
    return Platform::exists() && std::this_thread::get_id() == Platform::current().mainThread();
}

void assertMainThread(std::source_location where) {
    if (!Thread::isMainThread()) {
        std::fprintf(stderr, "%s:%u: %s must run on the main thread (on \"%s\")\n", where.file_name(),
                     static_cast<unsigned>(where.line()), where.function_name(), currentThreadName.c_str());
        std::abort();
    }
}

void assertOffMainThread(std::source_location where) {
    if (Thread::isMainThread()) {
        std::fprintf(stderr, "%s:%u: %s must not run on the main thread\n", where.file_name(),
                     static_cast<unsigned>(where.line()), where.function_name());
        std::abort();
    }
}

} // namespace marlet::platform
