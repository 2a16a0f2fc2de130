/*
 * Runs the life of one sign-in: start asks for the anchor window and hands the session to the
 * desktop's browser, and finish ends it by closing the sheet and posting the completion to the
 * main queue. Two flags under the mutex make starting and ending each happen once, whichever
 * thread gets there first. The mutex is released before the browser or finish is called, because
 * both lock it again.
 */
#include "platform/desktop/WebAuthenticationSession.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::platform {

WebAuthenticationSession::WebAuthenticationSession(Completion completion)
    : completion_(std::move(completion)) {}

bool WebAuthenticationSession::start(const std::string& url, const std::string& callbackScheme,
                                     const Anchor& anchor, bool ephemeral) {
    {
        std::lock_guard lock(mutex_);
        // The flag stays set even when the browser then refuses to open, so a session object can
        // be started only once.
        if (std::exchange(started_, true)) {
            return false;
        }
    }
    auto window = anchor ? anchor() : nullptr;
    // The session must already be owned by a shared_ptr, or shared_from_this throws. Window number
    // 0 stands for no anchor window.
    return Desktop::current().webAuthentication().open(
        shared_from_this(), {url, callbackScheme, window ? window->number() : 0, ephemeral}, window);
}

void WebAuthenticationSession::cancel() {
    {
        std::lock_guard lock(mutex_);
        // Before start there is nothing to end, and the session can still be started afterwards.
        if (!started_) {
            return;
        }
    }
    finish(std::unexpected(Error{Error::Code::canceledLogin, "the sign-in was cancelled"}));
}

bool WebAuthenticationSession::finish(Result result) {
    std::shared_ptr<Window> sheet;
    {
        std::lock_guard lock(mutex_);
        if (std::exchange(finished_, true)) {
            return false;
        }
        sheet = std::move(sheet_);
    }
    // The block holds the session itself, so the completion still runs if the owner lets go of it
    // meanwhile. The sheet closes first, so it is already closed when the completion runs.
    DispatchQueue::main().async([self = shared_from_this(), sheet, result = std::move(result)] {
        if (sheet) {
            sheet->close();
        }
        self->completion_(result);
    });
    return true;
}

bool WebAuthenticationSession::hasEnded() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void WebAuthenticationSession::showSheet(std::shared_ptr<Window> sheet) {
    std::lock_guard lock(mutex_);
    sheet_ = std::move(sheet);
}

} // namespace marlet::platform
