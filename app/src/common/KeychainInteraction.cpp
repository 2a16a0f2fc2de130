#include "common/KeychainInteraction.hpp"

#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/runtime/Wait.hpp"

#include <mutex>

namespace marlet::KeychainInteraction {
namespace {

using platform::SecretStore;

// The gate and the flag of an open dialog. A waiter is woken when the gate is let go or a dialog
// opens, so nothing polls.
struct Gate {
    std::mutex mutex;
    platform::Condition changed;
    bool held = false;
    bool dialogShowing = false;
};

Gate& gate() {
    return platform::Platform::current().shared<Gate>();
}

struct QuietScope {
    int depth = 0;
    bool unanswered = false;
};
thread_local QuietScope quiet;

// Takes the gate; false when the main thread gives up because another read's dialog is open.
bool take(std::string_view label) {
    auto& g = gate();
    std::unique_lock lock(g.mutex);
    if (platform::Thread::isMainThread()) {
        g.changed.wait(lock, [&g] { return !g.held || g.dialogShowing; });
        if (g.held) {
            lock.unlock();
            markUnanswered();
            Log::write(
                "keychain: " + std::string(label) +
                " not read - macOS is asking about another item and the main thread does not wait for that");
            return false;
        }
    } else {
        g.changed.wait(lock, [&g] { return !g.held; });
    }
    g.held = true;
    return true;
}

void setDialogShowing(bool showing) {
    auto& g = gate();
    std::lock_guard lock(g.mutex);
    g.dialogShowing = showing;
    g.changed.notifyAll();
}

void release() {
    auto& g = gate();
    std::lock_guard lock(g.mutex);
    g.held = false;
    g.changed.notifyAll();
}

bool needsAnswer(SecretStore::Status status) {
    return status == SecretStore::authFailed || status == SecretStore::interactionNotAllowed;
}

Result askWithDialog(const SecretStore::Query& query, std::string_view label, SecretStore::Status quietStatus,
                     SecretStore& store) {
    Log::write("keychain: " + std::string(label) +
               " will not be released to this build without asking (code " + std::to_string(quietStatus) +
               "); the process is waiting for that dialog");
    const double start = platform::Clock::active().uptime();
    setDialogShowing(true);
    auto answered = store.copy(query, SecretStore::Interaction::allowed);
    setDialogShowing(false);
    Log::write(formatString(
        "keychain: the dialog for %@ held us for %.1f s (code %d)",
        {std::string(label), platform::Clock::active().uptime() - start, std::int64_t{answered.status}}));
    return Result{answered.status, answered.data};
}

} // namespace

Result perform(const SecretStore::Query& query, std::string_view label, SecretStore& store) {
    const bool contractRun = platform::Environment::current().is("MARLET_CONTRACT_TEST_RUNTIME", "1");
    if (!take(label)) {
        return Result{SecretStore::interactionNotAllowed, std::nullopt};
    }
    auto attempt = store.copy(query, SecretStore::Interaction::notAllowed);
    Result result{attempt.status, attempt.data};
    if (needsAnswer(attempt.status)) {
        if (isQuiet()) {
            markUnanswered();
            Log::write("keychain: " + std::string(label) +
                       " is not released to this build without asking (code " +
                       std::to_string(attempt.status) +
                       "); nothing waits for that here, it is asked off the main thread");
            result.data.reset();
        } else if (contractRun) {
            Log::write("keychain: " + std::string(label) + " not released to this build (code " +
                       std::to_string(attempt.status) +
                       "); the contract run refuses the dialog instead of waiting for it");
            result.data.reset();
        } else {
            result = askWithDialog(query, label, attempt.status, store);
        }
    }
    release();
    return result;
}

bool quietly(const std::function<void()>& body) {
    const QuietScope outer = quiet;
    quiet = QuietScope{outer.depth + 1, false};
    body();
    const bool unanswered = quiet.unanswered;
    quiet.depth = outer.depth;
    quiet.unanswered = (outer.unanswered || unanswered) && outer.depth > 0;
    return unanswered;
}

bool isQuiet() {
    return quiet.depth > 0;
}

void markUnanswered() {
    quiet.unanswered = true;
}

} // namespace marlet::KeychainInteraction
