/*
 * Looks for text in the target application by trying one source after another: a selection of at
 * least 40 characters, then the accessibility text of its window, then a window snapshot read by
 * OCR. resolve() makes the two accessibility reads on a background queue and hands over to
 * fallBack() on the main queue when neither gave enough. Text that is found goes through
 * complete(), which hides secrets before capText() shortens it. A Resolution carries the request's
 * values from step to step and queue to queue.
 */
#include "screenreply/ScreenContextResolver.hpp"

#include "accessibility/ScreenRecordingAccess.hpp"
#include "ai/BrowserContextExtractor.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "screenreply/AXTextHarvester.hpp"
#include "screenreply/ScreenCaptureBlocklist.hpp"
#include "screenreply/WindowOCR.hpp"

#include <memory>

namespace marlet::ScreenContextResolver {
namespace {

// Counted in graphemes, not bytes: a Cyrillic letter takes two bytes in UTF-8 but counts as one
// here, so the limits mean the same for Russian and English text.
std::size_t contextLength(std::string_view text) {
    return platform::Text::graphemeCount(text);
}

// One resolution's captured values, until it completes.
struct Resolution {
    ReplyTarget target;
    QuickActionAppCategory category;
    ScreenCommandRoute route;
    Completion completion;

    // From any thread: the text is read for secrets and cut on the hygiene queue, whole before it is
    // cut, so that no cut halves a secret; the completion comes on the main queue.
    void complete(std::string text, ScreenContextSource source) const {
        // The closure takes a copy of the Resolution, because the caller may drop its shared
        // pointer as soon as this returns.
        ContextHygiene::queue().async([self = *this, text = std::move(text), source] {
            auto redacted = ContextHygiene::redactText(text);
            auto capped = capText(redacted.text, self.category, self.route);
            platform::DispatchQueue::main().async(
                [self, redacted = std::move(redacted), capped = std::move(capped), source]() mutable {
                    self.completed(std::move(capped), redacted.count, source);
                });
        });
    }
    // hidden counts the secrets found in the whole text, so it can include some from a part that
    // the cap then removed.
    void completed(Capped capped, std::size_t hidden, ScreenContextSource source) const {
        std::string line = "Screen context: " + std::string(rawValue(source)) + ", " +
                           std::to_string(contextLength(capped.text)) + " chars";
        if (capped.wasTruncated) {
            line += " (truncated to the cap)";
        }
        if (hidden > 0) {
            line += ", secrets hidden: " + std::to_string(hidden);
        }
        Log::write(line + " — " + target.appName);
        completion(ScreenContext{std::move(capped.text), source, target.appName, target.bundleID, category,
                                 target.pid, capped.wasTruncated, hidden});
    }
    void fail(std::string detail) const {
        completion(
            std::unexpected(ScreenContextError{ScreenContextError::Kind::nothingFound, std::move(detail)}));
    }
    std::string noText(const std::string& reason) const {
        return Localization::format("context.err.noText",
                                    "«%1$@» не отдал ни выделения, ни текста окна через Accessibility. %2$@",
                                    {target.appName, reason});
    }
    // The short selection when there is one, else the failure with the last rung's reason.
    void selectionOr(const std::optional<std::string>& selection, const std::string& reason) const {
        // A selection that gets here was too short for resolve(), under 40 characters, but it is
        // still used when nothing else gave text: 12 selected characters are delivered as
        // axSelection.
        if (selection && !selection->empty()) {
            return complete(*selection, ScreenContextSource::axSelection);
        }
        fail(noText(reason));
    }

    // Last step, on the main queue, after both accessibility reads came up short. A browser gets
    // no snapshot: it ends here with the short selection, or with an error whose reason is empty.
    void fallBack(const std::optional<std::string>& selection, bool ocrAllowed) const {
        if (category == QuickActionAppCategory::browser) {
            return selectionOr(selection, "");
        }
        if (!ocrAllowed) {
            return selectionOr(
                selection,
                ScreenRecordingAccess::preflight()
                    ? Localization::string("context.err.ocrOff", "Снимок окна выключен в настройках.")
                    : Localization::string("context.err.ocrOffNoPermission",
                                           "Снимок окна выключен, и разрешения «Запись "
                                           "экрана» тоже нет."));
        }
        auto self = std::make_shared<Resolution>(*this);
        // Whichever comes first, the snapshot or the deadline, completes; both run on the main queue.
        auto answered = std::make_shared<bool>(false);
        platform::DispatchQueue::main().asyncAfter(snapshotDeadline, [self, selection, answered] {
            // exchange returns the old value: the first caller reads false and goes on, the second
            // reads true and stops, so a snapshot that arrives after the 10 seconds is dropped.
            if (std::exchange(*answered, true)) {
                return;
            }
            Log::write("Screen context: OCR passed its " + std::to_string(snapshotDeadline) +
                       " s limit — going on with the accessibility text");
            self->selectionOr(
                selection, Localization::string("context.err.ocrSlow", "Снимок окна читался слишком долго."));
        });
        WindowOCR::recognizeFrontWindow(
            target.pid, std::nullopt, [self, selection, answered](WindowOCR::Result read) {
                if (std::exchange(*answered, true)) {
                    return;
                }
                if (!read) {
                    const std::string reason = read.error().description();
                    Log::write("Screen context: OCR failed — " + reason);
                    return self->selectionOr(selection, reason);
                }
                // The selection minimum serves for OCR too: 39 recognised characters count as an
                // empty snapshot, 40 are accepted.
                if (contextLength(*read) < minimumSelection) {
                    return self->selectionOr(
                        selection,
                        Localization::string("context.err.ocrEmpty", "На снимке окна почти нет текста."));
                }
                self->complete(*read, ScreenContextSource::ocr);
            });
    }
};

} // namespace

Capped capText(std::string_view text, QuickActionAppCategory category, ScreenCommandRoute route) {
    // The boundaries include the end of the text, so n characters give n + 1 entries, and cuts
    // made at these offsets do not split a character.
    const auto bounds = platform::Text::graphemeBoundaries(text);
    const std::size_t length = bounds.size() - 1;
    // The personalCodex route gets the text whole at any length; on other routes a text of exactly
    // 12000 characters still passes uncut.
    if (route == ScreenCommandRoute::personalCodex || length <= maxCharacters) {
        return Capped{std::string(text), false};
    }
    if (category == QuickActionAppCategory::chat) {
        return Capped{std::string(text.substr(bounds[length - maxCharacters])), true};
    }
    // The marker is paid for out of the cap. It has 26 characters, which leaves 11974: the head
    // gets 0.3 of that, rounded down to 3592, and the tail the remaining 8382, so the result is
    // 12000 again. Of a 15000-character text, 3026 characters in the middle are dropped.
    const std::size_t budget = maxCharacters - contextLength(middleMarker);
    const auto head = std::size_t(double(budget) * headShare);
    const std::size_t tail = budget - head;
    std::string capped(text.substr(0, bounds[head]));
    capped += middleMarker;
    capped += text.substr(bounds[length - tail]);
    return Capped{std::move(capped), true};
}

void resolve(const ReplyTarget& target, bool ocrAllowed, ScreenCommandRoute route, std::string_view request,
             Completion completion) {
    if (ScreenCaptureBlocklist::isBlocked(std::optional(target.bundleID))) {
        Log::write("Screen context: " + target.appName + " — password manager, ladder not started");
        return completion(
            std::unexpected(ScreenContextError{ScreenContextError::Kind::blockedApp, target.appName}));
    }
    if (!ReplyTarget::isRunning(target)) {
        return completion(std::unexpected(ScreenContextError{
            ScreenContextError::Kind::nothingFound,
            Localization::format("context.err.appClosed", "%1$@ уже закрыто.", {target.appName})}));
    }
    auto resolution = std::make_shared<Resolution>(
        Resolution{target, categoryForBundleID(target.bundleID), route, std::move(completion)});
    // request is a view that may not live until the queued work runs, so it is read here and just
    // the boolean travels on.
    const bool articleOnly = BrowserReadingIntent::prefersArticleBody(request);
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([resolution, articleOnly, ocrAllowed] {
            const int pid = resolution->target.pid;
            auto selection = AXTextHarvester::focusedSelection(pid);
            auto onMain = [](std::function<void()> step) {
                platform::DispatchQueue::main().async(std::move(step));
            };
            if (selection && contextLength(*selection) >= minimumSelection) {
                return resolution->complete(std::move(*selection), ScreenContextSource::axSelection);
            }
            auto window =
                AXTextHarvester::harvest(pid, resolution->target.bundleID, articleOnly, windowTimeBudget);
            const std::size_t minimum = resolution->category == QuickActionAppCategory::browser
                                            ? minimumBrowserWindow
                                            : minimumWindow;
            // Below the minimum the window text is discarded, not kept as a fallback: 150
            // characters are too few for an ordinary application but enough for a browser, whose
            // minimum is 40.
            if (window.text && contextLength(*window.text) >= minimum) {
                return resolution->complete(std::move(*window.text), ScreenContextSource::axWindow);
            }
            onMain([resolution, selection, ocrAllowed] { resolution->fallBack(selection, ocrAllowed); });
        });
}

} // namespace marlet::ScreenContextResolver
