/*
 * Imitates a web view by checking that a local page exists inside its permitted folder, reporting
 * finished navigations to the delegate, and recording scripts with scripted answers. File loads
 * finish in a later main-queue block that carries a load number, so a block from an older load
 * does nothing. The blocks hold the view weakly, and so does the registry through which tests find
 * views.
 */
#include "platform/desktop/WebView.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <filesystem>

namespace marlet::platform {

namespace {

constexpr std::string_view fileScheme = "file://";

std::optional<std::filesystem::path> webFilePath(const std::string& url) {
    if (!url.starts_with(fileScheme)) {
        return std::nullopt;
    }
    return std::filesystem::path(url.substr(fileScheme.size())).lexically_normal();
}

} // namespace

// The registry keeps only a weak reference, so the view lives as long as the caller keeps the
// returned pointer.
std::shared_ptr<WebView> WebView::make(Rect frame, bool persistentDataStore) {
    auto webView = std::make_shared<WebView>(frame, persistentDataStore);
    WebViews::current().add(webView);
    return webView;
}

void WebView::loadFileURL(const std::string& url, const std::string& readAccessURL) {
    url_ = url;
    loading_ = false;
    // Counted before the checks, so a refused load also makes the finish of an earlier one stale.
    // With two loads in a row, the first block carries 1, finds 2 and tells the delegate nothing.
    const std::uint64_t load = ++loads_;
    const auto page = webFilePath(url);
    const auto folder = webFilePath(readAccessURL);
    // A refused load returns quietly: url() already shows the new address, isLoading() is false
    // and the delegate hears nothing.
    if (!page || !folder || !std::filesystem::is_regular_file(*page)) {
        return;
    }
    // For the folder "/site", "/site/a.html" gives "a.html", while "/other/a.html" gives
    // "../other/a.html" and is refused.
    const auto inside = page->lexically_relative(*folder);
    if (inside.empty() || inside.native().starts_with("..")) {
        return;
    }
    loading_ = true;
    std::weak_ptr<WebView> weak = weak_from_this();
    DispatchQueue::main().async([weak, load] {
        if (auto self = weak.lock()) {
            self->finishLoading(load);
        }
    });
}

void WebView::finishLoading(std::uint64_t load) {
    if (!loading_ || load != loads_) {
        return;
    }
    // Cleared before the delegate is called, which therefore sees isLoading() as false and may
    // start another load from the callback.
    loading_ = false;
    if (delegate_) {
        delegate_->didFinishNavigation(*this);
    }
}

void WebView::stopLoading() {
    // The posted block still runs, but it finds loading_ false and returns. The URL is kept.
    loading_ = false;
}

void WebView::evaluateJavaScript(const std::string& script, std::function<void(bool succeeded)> completion) {
    scripts_.push_back(script);
    // The default answer is success without delay, used when no scripted one is left. Each call
    // uses up one scripted answer.
    WebScriptAnswer answer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    if (answer.kind == WebScriptAnswer::Kind::never) {
        // The completion is dropped uncalled; only the counter shows that the script was asked
        // for.
        ++unanswered_;
        return;
    }
    const bool succeeded = answer.kind == WebScriptAnswer::Kind::success;
    DispatchQueue::main().asyncAfter(answer.delay, [completion = std::move(completion), succeeded] {
        if (completion) {
            completion(succeeded);
        }
    });
}

void WebView::answerNextScripts(std::vector<WebScriptAnswer> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

// Unlike a file load, this finishes within the call: the delegate is asked and then told before it
// returns. Without a delegate each navigation is allowed.
bool WebView::navigate(const std::string& url) {
    if (delegate_ && !delegate_->allowsNavigation(*this, url)) {
        return false;
    }
    url_ = url;
    ++loads_;
    if (delegate_) {
        delegate_->didFinishNavigation(*this);
    }
    return true;
}

void WebView::terminateContentProcess() {
    if (delegate_) {
        delegate_->contentProcessDidTerminate(*this);
    }
}

WebViews& WebViews::current() {
    return Platform::current().shared<WebViews>();
}

void WebViews::add(const std::shared_ptr<WebView>& webView) {
    // Adding is the one point where dead entries are removed; all() merely skips them.
    std::erase_if(views_, [](const std::weak_ptr<WebView>& view) { return view.expired(); });
    views_.push_back(webView);
}

std::vector<std::shared_ptr<WebView>> WebViews::all() const {
    std::vector<std::shared_ptr<WebView>> alive;
    for (const auto& view : views_) {
        if (auto strong = view.lock()) {
            alive.push_back(std::move(strong));
        }
    }
    return alive;
}

} // namespace marlet::platform
