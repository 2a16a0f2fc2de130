#pragma once

#include "platform/desktop/WebAuthenticationSession.hpp"
#include "platform/foundation/Http.hpp"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace marlet::platform {

class Desktop;

// The browser of the stand-in desktop's web authentication sessions, and what the person does in
// it, as a test scripts it. Every start is recorded, and each session's sheet is a child window of
// its anchor for as long as the session runs.
class WebAuthenticationBrowser {
public:
    enum class Behaviour {
        // The person signs in: the browser loads the address through `Http::shared` and follows its
        // redirects until one leads to the callback scheme, which ends the session. A page that
        // leads nowhere (no redirect, or a failed load) stays open and waits for the test.
        signIn,
        close,       // the person closes the sheet at once
        failToStart, // the session does not start
        returnURL,   // the browser reaches the scripted address at once
        wait,        // the sheet stays open until the test ends it
    };
    struct Start {
        std::string url;
        std::string callbackScheme;
        int anchorWindow = 0; // the anchor's window number; 0 when there was none
        bool ephemeral = false;
        bool operator==(const Start&) const = default;
    };

    explicit WebAuthenticationBrowser(Desktop& desktop);

    // How the sessions started from now on go; `returnedURL` for `Behaviour::returnURL`.
    void script(Behaviour behaviour, std::string returnedURL = {});
    std::vector<Start> starts() const;
    // Sessions whose sheet is open and waiting for the test, oldest first.
    std::size_t waiting() const;
    // Ends the session that has waited longest: the browser reached `callbackURL`, or the person
    // closed the sheet. False when none waits.
    bool reach(std::string callbackURL);
    bool close();
    // Ends the loads in flight without a word, before the desktop's queues go.
    void shutdown();

    // The sessions' side: opens the browser for a session that starts; false when it does not start.
    bool open(const std::shared_ptr<WebAuthenticationSession>& session, const Start& start,
              const std::shared_ptr<Window>& anchor);

private:
    void load(const std::shared_ptr<WebAuthenticationSession>& session, Http::Request request,
              std::string callbackScheme, int hops);
    void leaveWaiting(const std::shared_ptr<WebAuthenticationSession>& session);
    std::shared_ptr<WebAuthenticationSession> takeWaiting();

    Desktop& desktop_;
    mutable std::mutex mutex_;
    Behaviour behaviour_ = Behaviour::signIn;
    std::string returnedURL_;
    std::vector<Start> starts_;
    std::deque<std::shared_ptr<WebAuthenticationSession>> waiting_;
    std::vector<std::shared_ptr<Http::Task>> loads_;
    bool shutDown_ = false;
};

} // namespace marlet::platform
