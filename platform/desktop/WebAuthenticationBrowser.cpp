/*
 * Plays the browser behind web authentication sessions: it records each start, puts a sheet over
 * the anchor window, and then ends the session, follows HTTP redirects or leaves the session
 * waiting, as scripted. Redirects are followed one request at a time, each answer deciding whether
 * to finish the session, send the next request or wait. Sessions left waiting form a queue from
 * which reach and close take the oldest that is still running. One mutex guards the script, the
 * records, the queue and the list of loads; sessions are finished after it is released, while the
 * queue checks lock a session's own mutex inside it.
 */
#include "platform/desktop/WebAuthenticationBrowser.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Url.hpp"

#include <algorithm>
#include <strings.h>

namespace marlet::platform {
namespace {

// More than any sign-in takes; a loop of redirects stops there and the page waits.
constexpr int hopLimit = 20;

WebAuthenticationSession::Error closedByThePerson() {
    return {WebAuthenticationSession::Error::Code::canceledLogin, "the person closed the sign-in sheet"};
}

// The sheet over the anchor's top edge, as the system shows a sheet.
Window::Options sheetOptions(const Window& anchor, const std::string& url) {
    const Rect parent = anchor.frame();
    const Size size{440, 560};
    Window::Options options;
    options.title = url;
    options.identifier = "web-authentication-sheet";
    // The sheet is centred across the parent and shares its top edge, with y growing upwards. For
    // a parent at (100, 100) of 800 by 600, x is 100 + 360 / 2 = 280 and y is 100 + 600 - 560 =
    // 140, so both tops are at 700.
    options.frame = {{parent.origin.x + (parent.size.width - size.width) / 2,
                      parent.origin.y + parent.size.height - size.height},
                     size};
    return options;
}

} // namespace

WebAuthenticationBrowser::WebAuthenticationBrowser(Desktop& desktop) : desktop_(desktop) {}

// Sessions already opened keep their behaviour, since open copies both values under the lock
// before acting on them.
void WebAuthenticationBrowser::script(Behaviour behaviour, std::string returnedURL) {
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
    returnedURL_ = std::move(returnedURL);
}

std::vector<WebAuthenticationBrowser::Start> WebAuthenticationBrowser::starts() const {
    std::lock_guard lock(mutex_);
    return starts_;
}

std::size_t WebAuthenticationBrowser::waiting() const {
    std::lock_guard lock(mutex_);
    // A session may be cancelled while it is queued and is not removed then, so ended ones have to
    // be left out of the count.
    return static_cast<std::size_t>(
        std::ranges::count_if(waiting_, [](const auto& session) { return !session->hasEnded(); }));
}

// Takes the oldest session that still runs out of the queue and throws away the ended ones in
// front of it. Null when none is left.
std::shared_ptr<WebAuthenticationSession> WebAuthenticationBrowser::takeWaiting() {
    std::lock_guard lock(mutex_);
    while (!waiting_.empty()) {
        auto session = std::move(waiting_.front());
        waiting_.pop_front();
        if (!session->hasEnded()) {
            return session;
        }
    }
    return nullptr;
}

bool WebAuthenticationBrowser::reach(std::string callbackURL) {
    auto session = takeWaiting();
    // False also when the session ended between being taken from the queue and being finished
    // here.
    return session && session->finish(std::move(callbackURL));
}

bool WebAuthenticationBrowser::close() {
    auto session = takeWaiting();
    return session && session->finish(std::unexpected(closedByThePerson()));
}

void WebAuthenticationBrowser::shutdown() {
    std::vector<std::shared_ptr<Http::Task>> loads;
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the same lock that empties the list. A load that is registered
        // afterwards sees it and is cancelled in load, so a redirect under way cannot slip past
        // the shutdown.
        shutDown_ = true;
        loads.swap(loads_);
    }
    for (const auto& load : loads) {
        load->cancel();
    }
}

void WebAuthenticationBrowser::leaveWaiting(const std::shared_ptr<WebAuthenticationSession>& session) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(session);
}

// The result tells whether the session started, not whether it succeeded: without an anchor it
// still returns true, and the error reaches the completion through finish.
bool WebAuthenticationBrowser::open(const std::shared_ptr<WebAuthenticationSession>& session,
                                    const Start& start, const std::shared_ptr<Window>& anchor) {
    Behaviour behaviour;
    std::string returnedURL;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the behaviour is looked at, so starts that fail are listed too.
        starts_.push_back(start);
        behaviour = behaviour_;
        returnedURL = returnedURL_;
    }
    if (behaviour == Behaviour::failToStart) {
        return false;
    }
    if (!anchor) {
        session->finish(std::unexpected(
            WebAuthenticationSession::Error{WebAuthenticationSession::Error::Code::presentationContextInvalid,
                                            "no window to show the sheet on"}));
        return true;
    }
    auto sheet = desktop_.windows().create(sheetOptions(*anchor, start.url));
    anchor->addChildWindow(sheet);
    sheet->orderFront(); // the key window stays the app's own, as it is again once a sheet goes
    // The session must have its sheet before any finish below, because finish takes the sheet from
    // the session to close it.
    session->showSheet(sheet);
    switch (behaviour) {
    case Behaviour::close:
        session->finish(std::unexpected(closedByThePerson()));
        break;
    case Behaviour::returnURL:
        session->finish(returnedURL);
        break;
    case Behaviour::signIn:
        if (Http::isHttpAddress(start.url)) {
            Http::Request request;
            request.url = start.url;
            // Redirects are handled in load, which has to see each Location itself: the one with
            // the callback scheme ends the session and is not requested.
            request.followRedirects = false;
            request.timeout = 30;
            load(session, std::move(request), start.callbackScheme, 0);
            break;
        }
        // An address that is not HTTP cannot be loaded, so its sheet stays open as for wait. The
        // failToStart label below only completes the switch, since that case returned earlier.
        [[fallthrough]];
    case Behaviour::wait:
    case Behaviour::failToStart:
        leaveWaiting(session);
        break;
    }
    return true;
}

// Sends one request and handles its answer; each redirect calls this again with hops one higher.
// The count starts at 0 and an answer at 19 is not followed, so a chain makes at most 20 requests.
void WebAuthenticationBrowser::load(const std::shared_ptr<WebAuthenticationSession>& session,
                                    Http::Request request, std::string callbackScheme, int hops) {
    // The handler holds the session weakly, so a slow page does not keep a dropped session alive.
    std::weak_ptr<WebAuthenticationSession> weak = session;
    // The handler copies the request before the request is moved into send, because working out
    // the next request needs the one that was answered.
    auto loaded = [this, weak, request, callbackScheme,
                   hops](std::expected<Http::Response, Http::Error> answer) {
        auto session = weak.lock();
        if (!session || session->hasEnded()) {
            return;
        }
        const auto location = answer ? answer->header("Location") : std::nullopt;
        // A failed load, a missing Location and a status that is no redirect all end the same way:
        // the sheet stays open until a test ends the session.
        if (!location || !Http::isRedirect(answer->status)) {
            leaveWaiting(session);
            return;
        }
        if (auto target = Url::parse(*location);
            target && ::strcasecmp(target->scheme.c_str(), callbackScheme.c_str()) == 0) {
            session->finish(*location);
            return;
        }
        auto next = Http::redirected(request, answer->status, *location);
        if (!next || hops + 1 >= hopLimit) {
            leaveWaiting(session);
            return;
        }
        load(session, std::move(*next), callbackScheme, hops + 1);
    };
    auto task = Http::shared().send(std::move(request), desktop_.systemQueue(), std::move(loaded));
    std::lock_guard lock(mutex_);
    if (shutDown_) {
        task->cancel();
        return;
    }
    // A use count of 1 means that this list alone still holds the task. Such tasks are dropped
    // whenever a new one is registered, which keeps the list from growing with each hop.
    std::erase_if(loads_, [](const auto& load) { return load.use_count() == 1; });
    loads_.push_back(std::move(task));
}

} // namespace marlet::platform
