#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace marlet::platform {

class Window;

// The system's web authentication session: a browser in a sheet over the anchor window, in which
// the person signs in with a web service. It ends once, when the browser reaches an address of the
// callback scheme (the completion gets that address) or when it is closed or fails (an error). The
// completion comes on the main queue. The stand-in desktop's browser plays the person and the pages
// (`WebAuthenticationBrowser`).
class WebAuthenticationSession : public std::enable_shared_from_this<WebAuthenticationSession> {
public:
    struct Error {
        enum class Code {
            canceledLogin,              // the person closed the sheet
            presentationContextInvalid, // there was no window to show it on
        };
        Code code;
        std::string message;
        bool operator==(const Error&) const = default;
    };
    using Result = std::expected<std::string, Error>;
    using Completion = std::function<void(Result)>;
    // The window the sheet goes on, asked once when the session starts.
    using Anchor = std::function<std::shared_ptr<Window>()>;

    explicit WebAuthenticationSession(Completion completion);

    // Shows the browser at `url`. False when it does not start (started before, or the browser does
    // not open): no completion comes then. An ephemeral session shares no cookies with the browser.
    bool start(const std::string& url, const std::string& callbackScheme, const Anchor& anchor,
               bool ephemeral);
    // Closes the sheet: the completion gets `canceledLogin` unless it came already.
    void cancel();

    // The browser's side: ends the session once; false when it had ended. The sheet closes and the
    // completion is posted to the main queue.
    bool finish(Result result);
    bool hasEnded() const;
    void showSheet(std::shared_ptr<Window> sheet);

private:
    const Completion completion_;
    mutable std::mutex mutex_;
    bool started_ = false;
    bool finished_ = false;
    std::shared_ptr<Window> sheet_;
};

} // namespace marlet::platform
