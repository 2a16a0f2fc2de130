#pragma once

#include "platform/desktop/Geometry.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

class WebView;

// What the page answers to the next script call: success or failure, after a delay (seconds of the
// active clock), or never.
struct WebScriptAnswer {
    enum class Kind { success, failure, never };
    Kind kind = Kind::success;
    double delay = 0;
};

// The web view's navigation delegate. Main thread.
class WebNavigationDelegate {
public:
    virtual ~WebNavigationDelegate() = default;
    virtual void didFinishNavigation(WebView& webView) = 0;
    // Whether a navigation to `url` may go ahead.
    virtual bool allowsNavigation(WebView& webView, const std::string& url) = 0;
    virtual void contentProcessDidTerminate(WebView& webView) = 0;
};

// A stand-in web view: it loads local pages and records the scripts it is asked to run, but runs no
// JavaScript and draws nothing. A file URL loads when the file exists inside the folder it may read;
// the navigation finishes on the main queue. Script answers come on the main queue as the test
// scripted them (success at once by default). Main thread.
class WebView : public std::enable_shared_from_this<WebView> {
public:
    static std::shared_ptr<WebView> make(Rect frame, bool persistentDataStore);

    Rect frame() const { return frame_; }
    void setFrame(Rect frame) { frame_ = frame; }
    bool persistentDataStore() const { return persistentDataStore_; }
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha) { alpha_ = alpha; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws) { drawsBackground_ = draws; }
    // Held weakly in effect: the owner clears it before it goes.
    void setNavigationDelegate(WebNavigationDelegate* delegate) { delegate_ = delegate; }
    WebNavigationDelegate* navigationDelegate() const { return delegate_; }

    // "file://" URLs of the page and of the folder it may read.
    void loadFileURL(const std::string& url, const std::string& readAccessURL);
    void stopLoading();
    // The URL of the page loaded or loading; none before a load.
    const std::optional<std::string>& url() const { return url_; }
    bool isLoading() const { return loading_; }

    void evaluateJavaScript(const std::string& script, std::function<void(bool succeeded)> completion);
    // Every script it was asked to run, in order.
    const std::vector<std::string>& scripts() const { return scripts_; }

    // Tests.
    void answerNextScripts(std::vector<WebScriptAnswer> answers);
    // The page asks to go to `url`: the delegate decides; an allowed navigation loads it.
    bool navigate(const std::string& url);
    void terminateContentProcess();
    // Calls waiting for an answer that never comes.
    int unansweredScripts() const { return unanswered_; }

    // Public for make_shared; use make().
    WebView(Rect frame, bool persistentDataStore)
        : frame_(frame), persistentDataStore_(persistentDataStore) {}

private:
    void finishLoading(std::uint64_t load);

    Rect frame_;
    bool persistentDataStore_;
    double alpha_ = 1;
    bool drawsBackground_ = true;
    WebNavigationDelegate* delegate_ = nullptr;
    std::optional<std::string> url_;
    bool loading_ = false;
    std::uint64_t loads_ = 0;
    std::vector<std::string> scripts_;
    std::deque<WebScriptAnswer> answers_;
    int unanswered_ = 0;
};

// The web views of the process, for tests to find and script. Main thread.
class WebViews {
public:
    static WebViews& current();
    void add(const std::shared_ptr<WebView>& webView);
    // Those still alive, oldest first.
    std::vector<std::shared_ptr<WebView>> all() const;

private:
    std::vector<std::weak_ptr<WebView>> views_;
};

} // namespace marlet::platform
