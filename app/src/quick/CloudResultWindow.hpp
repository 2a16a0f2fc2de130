#pragma once

#include "common/InterfaceText.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/View.hpp"
#include "quick/CloudResultPanel.hpp"
#include "quick/CloudResultState.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

namespace platform {
class WorkItem;
}
struct ScreenReplyActivityState;

// What a caller asks the result window to show, with its own actions. With a copy button the
// primary action writes into the source and closes at once; without one it is itself a copy.
struct CloudResultRequest {
    InterfaceText title{};
    InterfaceText meta{};
    std::string text{};
    InterfaceText warning{};
    bool needsConfirmation = false;
    // Redacted items of the source that did not come back: the first primary action only warns.
    int hiddenItems = 0;
    InterfaceText primaryTitle{};
    bool showsSecondaryCopy = true;
    bool showsPrimaryAction = true;
    // Recorded in the cloud action history under this title when shown.
    std::optional<std::string> historyTitle{};
    bool preservesSourceFocus = false;
    std::function<void(const std::string&)> onPrimary{};
    std::function<void(const std::string&)> onCopy{};
    std::function<void()> onCancel = [] {};
};

// The one result surface of cloud work: a floating panel in the bottom right corner that shows a
// result to read, edit, copy or apply, a waiting card, a streaming answer and short errors. Only a
// dismissal calls the caller's cancel. Its texts are held as what makes them: at a change of the
// interface language its title, card and an error's words read in the new one. Main thread.
class CloudResultWindow {
public:
    static CloudResultWindow& shared();
    CloudResultWindow();
    ~CloudResultWindow();

    void present(CloudResultRequest request);
    void showError(const InterfaceText& message, bool showsSettings, bool keepsFocus,
                   const std::optional<InterfaceText>& title = std::nullopt,
                   const std::optional<InterfaceText>& hint = std::nullopt);
    // The panel frame, or none when no screen was found.
    std::optional<platform::Rect> showWaiting(ScreenReplyActivityState& activity,
                                              std::function<void()> onCancel);
    void closeIfWaiting();
    void showStreaming(const std::string& text, const std::string& meta, std::function<void()> onCancel);
    void closeIfActive();
    // Hides the window without calling any caller action.
    void close();

    bool isVisible() const;
    bool isKeyWindow() const;
    std::optional<platform::Rect> visiblePanelFrame() const;
    bool isShowingResult() const;
    // Whether the visible panel's frame, grown by `margin`, holds the point (bottom-left origin).
    bool containsPoint(platform::Point point, double margin) const;
    static platform::Rect bottomRightFrame(platform::Size size, const platform::Rect& visible);
    // What the first primary action says of hidden items that did not come back: where they stand in
    // the text, by the mark of the interface language in force.
    static InterfaceText hiddenWarning(int hiddenItems, const InterfaceText& primaryTitle);

    // The card's actions.
    void performPrimary();
    void performCopy();
    void dismiss(const std::string& reason);
    void revertText();
    void openSettings();
    bool handleKey(CloudResultKey key);

    // Geometry.
    static double measureTextHeight(const std::string& text, double cardWidth, double maximumHeight);
    struct Fit {
        double width;
        double height;
    };
    Fit narrowestWidth(const std::string& text, double minimumWidth, double maximumWidth, double step,
                       double aspect, double maximumHeight, double minimumHeight, double maximumTextHeight);
    Fit cardSize(const std::string& text, double visibleWidth, double visibleHeight);
    static platform::Rect streamingFrame(const std::optional<platform::Rect>& previous,
                                         const platform::Rect& visible, double fittedHeight);
    // The log line of a placement; fractions of a point are cut off.
    static std::string placementLine(double width, double height);
    // Where an arrival's spark sits in a content view of that size.
    static platform::Rect sparkFrame(platform::Size content);
    // How many times the card was laid out to be measured.
    int measurements() const { return measurements_; }

    CloudResultState& state() { return state_; }
    CloudResultPanel* panel() const { return panel_.get(); }
    const std::optional<CloudResultRequest>& request() const { return request_; }
    bool showsWaitingCard() const { return waitingState_ != nullptr; }
    std::optional<platform::Rect> streamingTargetFrame() const { return streamingTargetFrame_; }
    // The spark of the latest arrival while it lasts.
    std::shared_ptr<ui::Layer> arrivalSpark() const { return arrivalSparkLayer_.lock(); }
    // The layer the sparks are drawn in, over the card.
    const std::shared_ptr<ui::Layer>& sparkRoot() const { return sparkRoot_; }

private:
    void ensurePanel();
    ui::View rootView(double width);
    void setHostRoot(double width);
    void showResultHost();
    void setIncoming(const std::string& text);
    std::string trimmedText() const;
    void apply(CloudResultRequest request);
    void applyError(const InterfaceText& message, bool showsSettings,
                    const std::optional<InterfaceText>& title, const std::optional<InterfaceText>& hint);
    void setWindowTitle(InterfaceText title);
    void interfaceLanguageChanged();
    void rewriteHiddenMarks();
    void reveal(bool focusText, bool keepFocus, bool placed);
    void ensureKeyboard(bool focusText);
    void markCopied(CloudResultCopiedButton button);
    void placeBottomRight(const std::optional<platform::Rect>& visible, bool animated, double duration);
    void relayoutStreaming(bool animated, double duration);
    void refreshRootView();
    void glideIn(platform::Rect frame);
    void addArrivalSpark();
    // The sparks over the card, each lit by its cyan glow.
    ui::View sparkView() const;
    double measureCard(const std::string& text, double width, double maximumTextHeight);
    void cancelCopiedClose();
    void cancelStreamingLayout();
    void clearStreamingFrames();
    std::optional<platform::Rect> visibleFrameUnderMouse() const;
    static bool reducesMotion();
    // The action, doing nothing once the window is gone.
    template <class F> std::function<void()> weakly(F&& action) {
        return [alive = std::weak_ptr<int>(alive_), action = std::forward<F>(action)] {
            if (alive.lock()) {
                action();
            }
        };
    }

    std::unique_ptr<CloudResultPanel> panel_;
    bool hostingWaiting_ = false;
    CloudResultState state_;
    std::optional<CloudResultRequest> request_;
    InterfaceText windowTitle_;
    // The words of the error shown, as the card's text.
    std::optional<InterfaceText> errorMessage_;
    bool markWarned_ = false;
    // The mark the shown text holds where hidden items did not come back: the interface language's at
    // the showing, each change of language writes its own in its place.
    std::string hiddenMark_;
    ScreenReplyActivityState* waitingState_ = nullptr;
    std::function<void()> streamingCancel_;
    std::optional<platform::Rect> streamingVisibleFrame_;
    std::optional<platform::Rect> streamingTargetFrame_;
    std::shared_ptr<platform::WorkItem> streamingLayoutWork_;
    std::weak_ptr<ui::Layer> arrivalSparkLayer_;
    std::shared_ptr<platform::WorkItem> copiedClose_;
    std::shared_ptr<ui::Layer> sparkRoot_;
    int measurements_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<platform::NotificationCenter::Token> observations_;
};

} // namespace marlet
