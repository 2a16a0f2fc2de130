/*
 * Works out how big the result card must be for its text and which frame its window takes. A
 * finished result gets the narrowest width whose card is no taller than three quarters of it, or
 * else the widest, and goes to the bottom right corner. A result still arriving keeps its width
 * and origin and grows in height. Both paths store the text height in state_.cardHeight, set the
 * host root at a width and read the panel's fitting height, so measuring changes what the panel
 * hosts.
 */
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/TextLayout.hpp"
#include "quick/CloudResultTextField.hpp"
#include "quick/CloudResultWindow.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

constexpr double screenMargin = 16;
constexpr double cardSideAllowance = 18;
constexpr double textColumnMaximum = 620;
constexpr double textColumnMinimum = 120;
constexpr double textAreaMinimum = 76;
constexpr double resultCardMinimumWidth = 420;
constexpr double resultCardMaximumWidth = 760;
constexpr double resultCardMinimumHeight = 220;
constexpr double resultMaximumHeightFloor = 315;
constexpr double streamingMaximumWidth = 520;
constexpr double streamingMinimumHeight = 315;
constexpr double widthStep = 20;
constexpr double cardAspect = 4.0 / 3.0;
constexpr double waitingCardWidth = 300;
// The padding a new text container gives each line on either side.
constexpr double lineFragmentPadding = 5;

int intPoints(double value) {
    return static_cast<int>(value);
}

} // namespace

// The origin is the lower left corner, so the bottom margin is added to minY. In a visible area
// 1440 wide starting at x 0, a card 420 wide gets x = 1440 - 420 - 16 = 1004.
platform::Rect CloudResultWindow::bottomRightFrame(platform::Size size, const platform::Rect& visible) {
    return {{visible.maxX() - size.width - screenMargin, visible.minY() + screenMargin}, size};
}

double CloudResultWindow::measureTextHeight(const std::string& text, double cardWidth, double maximumHeight) {
    // A card 420 wide leaves min(420 - 36 - 2, 620) = 382 for the text area; the style's inset and
    // the line padding then come off both sides of that.
    const double column =
        std::max(textColumnMinimum, std::min(cardWidth - 2 * cardSideAllowance - 2, textColumnMaximum) -
                                        2 * CloudResultTextStyle::inset - 2 * lineFragmentPadding);
    ui::TextStyle style;
    style.font = CloudResultTextStyle::font();
    style.lineSpacing = CloudResultTextStyle::lineSpacing;
    auto layout = ui::TextLayout::shared({ui::StyledRun{text}}, style, column, std::nullopt);
    const double height = std::ceil(layout->size().height) + 2 * CloudResultTextStyle::inset + 4;
    // The lower bound wins: with a maximum of 50 the result is 76, not 50.
    return std::min(std::max(textAreaMinimum, height), std::max(maximumHeight, textAreaMinimum));
}

// Leaves the text height and the host root as set for this width, so a caller that tries several
// widths must finish with the one it keeps.
double CloudResultWindow::measureCard(const std::string& text, double width, double maximumTextHeight) {
    ensurePanel();
    state_.cardHeight.set(measureTextHeight(text, width, maximumTextHeight));
    setHostRoot(width);
    ++measurements_;
    return panel_->host().fittingSize(width).height;
}

// Binary search over stepped widths for the smallest whose card height is at most width / aspect.
// It counts on wider cards staying within the ratio once a narrower one does. From 420 to 720 in
// steps of 20, n is 15, and the search takes four trials besides the first and the final
// measurement.
CloudResultWindow::Fit CloudResultWindow::narrowestWidth(const std::string& text, double minimumWidth,
                                                         double maximumWidth, double step, double aspect,
                                                         double maximumHeight, double minimumHeight,
                                                         double maximumTextHeight) {
    const int n = std::max(0, static_cast<int>(std::ceil((maximumWidth - minimumWidth) / step)));
    // The last step is cut to the maximum: from 420 to 735, n is 16 and widthAt(16) is 735, not
    // 740.
    auto widthAt = [&](int i) { return std::min(minimumWidth + i * step, maximumWidth); };
    Fit fit{widthAt(n), 0};
    const double widest = measureCard(text, widthAt(n), maximumTextHeight);
    // The widest card is tried first; if even that is too tall for the ratio, there is no search
    // and the widest width is kept.
    if (widest <= widthAt(n) / aspect) {
        int low = 0;
        int high = n;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (measureCard(text, widthAt(middle), maximumTextHeight) <= widthAt(middle) / aspect) {
                // widthAt(high) has passed the test throughout, so the width where both ends meet
                // fits.
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        fit.width = widthAt(low);
        fit.height = std::max(measureCard(text, fit.width, maximumTextHeight), minimumHeight);
    } else {
        fit.height = measureCard(text, fit.width, maximumTextHeight);
    }
    fit.height = std::min(fit.height, maximumHeight);
    return fit;
}

CloudResultWindow::Fit CloudResultWindow::cardSize(const std::string& text, double visibleWidth,
                                                   double visibleHeight) {
    ensurePanel();
    const double maximumWidth =
        std::max(resultCardMinimumWidth, std::min(visibleWidth / 2, resultCardMaximumWidth));
    const double maximumHeight = std::max(visibleHeight - 2 * screenMargin, resultMaximumHeightFloor);
    const double maximumTextHeight = visibleHeight / 2;
    Fit fit = narrowestWidth(text, resultCardMinimumWidth, maximumWidth, widthStep, cardAspect, maximumHeight,
                             resultCardMinimumHeight, maximumTextHeight);
    state_.cardHeight.set(measureTextHeight(text, fit.width, maximumTextHeight));
    setHostRoot(fit.width);
    return fit;
}

void CloudResultWindow::placeBottomRight(const std::optional<platform::Rect>& visible, bool animated,
                                         double duration) {
    if (!panel_) {
        return;
    }
    const auto frameOfScreen = visible ? visible : visibleFrameUnderMouse();
    if (!frameOfScreen) {
        return;
    }
    const Fit size = cardSize(state_.currentText(), frameOfScreen->size.width, frameOfScreen->size.height);
    const platform::Rect frame = bottomRightFrame({size.width, size.height}, *frameOfScreen);
    cancelStreamingLayout();
    clearStreamingFrames();
    if (animated && isVisible() && !reducesMotion()) {
        panel_->host().animateFrame(frame, ui::Animation::easeOut(duration));
    } else {
        panel_->window().setFrame(frame);
        // Reads the window's width, so it has to follow setFrame.
        refreshRootView();
    }
    Log::write(placementLine(size.width, size.height));
}

std::string CloudResultWindow::placementLine(double width, double height) {
    return "result window: " + std::to_string(intPoints(width)) + "×" + std::to_string(intPoints(height)) +
           " pt, bottom right corner";
}

// A previous frame passes on its origin and width, and its height becomes the least, so the card
// grows upward and does not shrink between updates while the cap allows it. The first frame takes
// half the visible width, held between 420 and 520: 900 gives 450.
platform::Rect CloudResultWindow::streamingFrame(const std::optional<platform::Rect>& previous,
                                                 const platform::Rect& visible, double fittedHeight) {
    double width = 0;
    double smallest = 0;
    platform::Point origin;
    if (previous) {
        width = previous->size.width;
        smallest = previous->size.height;
        origin = previous->origin;
    } else {
        width = std::clamp(visible.size.width / 2, resultCardMinimumWidth, streamingMaximumWidth);
        smallest = streamingMinimumHeight;
        origin = bottomRightFrame({width, smallest}, visible).origin;
    }
    const double cap = std::max(visible.size.height - 2 * screenMargin, resultCardMinimumHeight);
    const double height = std::min(std::max(smallest, std::ceil(fittedHeight)), cap);
    return {origin, {width, height}};
}

void CloudResultWindow::relayoutStreaming(bool animated, double duration) {
    if (!panel_ || !streamingVisibleFrame_) {
        return;
    }
    const platform::Rect visible = *streamingVisibleFrame_;
    // A fitted height of 0 yields the width to measure at; the second call keeps that width and
    // adds the measured height.
    const platform::Rect base = streamingFrame(streamingTargetFrame_, visible, 0);
    state_.cardHeight.set(measureTextHeight(state_.currentText(), base.size.width, visible.size.height / 2));
    setHostRoot(base.size.width);
    ++measurements_;
    const double fitted = panel_->host().fittingSize(base.size.width).height;
    const platform::Rect next = streamingFrame(streamingTargetFrame_, visible, fitted);
    if (streamingTargetFrame_ && *streamingTargetFrame_ == next) {
        return;
    }
    // The target is remembered rather than read from the window, whose frame may be midway through
    // an animation.
    streamingTargetFrame_ = next;
    if (animated && isVisible() && !reducesMotion()) {
        panel_->host().animateFrame(next, ui::Animation::easeOut(duration));
    } else {
        panel_->window().setFrame(next);
    }
}

void CloudResultWindow::refreshRootView() {
    if (!panel_) {
        return;
    }
    const double smallest = hostingWaiting_ ? waitingCardWidth : resultCardMinimumWidth;
    setHostRoot(std::max(smallest, panel_->window().frame().size.width));
}

} // namespace marlet
