/*
 * Reads the text of one application's window from a snapshot. recognizeFrontWindow() first turns
 * away blocked applications and a missing permission, then hands the slow work to a background
 * queue, where captureAndRead() lists the windows, picks one, takes its picture, recognizes the
 * lines and joins them in reading order. The first step that fails ends the chain, and its error
 * travels in the Result. An Error holds either a Failure of this module or an error of the
 * platform layer, and description() turns both into text.
 */
#include "screenreply/WindowOCR.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "screenreply/ScreenCaptureBlocklist.hpp"
#include "screenreply/SpellingDictionaryWords.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace marlet::WindowOCR {
namespace {

Error failureOf(FailureKind kind, std::string payload = {}) {
    return Error{Failure{kind, std::move(payload)}};
}

bool titleMatches(const std::optional<std::string>& title, const std::vector<std::string>& hints) {
    if (!title || title->empty()) {
        return false;
    }
    const std::string lowered = platform::Text::lowercased(*title);
    return std::ranges::any_of(hints, [&](const std::string& hint) {
        // An empty hint is skipped because find() reports an empty string at position 0, which
        // would make it match every title. Both sides are lowercased, so the hint "Chat" matches
        // the title "Team chat".
        return !hint.empty() && lowered.find(platform::Text::lowercased(hint)) != std::string::npos;
    });
}

Result captureAndRead(int pid, const std::optional<std::vector<std::string>>& titleHints) {
    auto& capture = platform::Desktop::current().screenCapture();
    auto windows = capture.shareableWindows(false, true);
    if (!windows) {
        return std::unexpected(Error{windows.error()});
    }
    const auto chosen = chooseWindow(*windows, pid, titleHints);
    if (!chosen) {
        return std::unexpected(failureOf(FailureKind::noWindow));
    }
    const auto size = captureSize(chosen->frame.size.width, chosen->frame.size.height);
    auto image = capture.capture(chosen->windowID, size.width, size.height);
    if (!image) {
        // Only the description of the capture error is kept, as the payload of the localized
        // message; listing and recognition errors are passed on whole.
        return std::unexpected(failureOf(FailureKind::captureFailed, image.error().description));
    }
    platform::TextRecognizer::Limits limits;
    // The clock starts after the snapshot, so the capture does not eat into the recognition time,
    // while loading the dictionaries on the next line does.
    limits.deadline = platform::Clock::active().uptime() + recognitionTimeLimit;
    const SpellingDictionaryWords words(platform::Desktop::current().spellChecker());
    auto lines = platform::TextRecognizer::shared().recognize(
        platform::TextRecognizer::Image{image->width, image->height, image->gray.data(), image->width},
        limits, [&words](std::string_view word, std::string_view script) { return words(word, script); });
    if (!lines) {
        return std::unexpected(Error{lines.error()});
    }
    return readingOrder(*lines);
}

} // namespace

std::string Failure::errorDescription() const {
    switch (kind) {
    case FailureKind::captureFailed:
        return Localization::format("ocr.err.captureFailed", "Снимок окна не удался: %1$@", {payload});
    case FailureKind::blockedApp:
        return Localization::format("ocr.err.blockedApp",
                                    "Снимок окна «%1$@» не делается: это менеджер паролей.", {payload});
    case FailureKind::noPermission:
        return Localization::string(
            "ocr.err.noPermission",
            "Запасной путь — снимок окна — недоступен: нет разрешения «Запись экрана» (Системные настройки → "
            "Конфиденциальность и безопасность → Запись экрана → включить Marlet, затем перезапустить "
            "приложение).");
    case FailureKind::noWindow:
        return Localization::string("ocr.err.noWindow", "Не нашла окно приложения на экране.");
    case FailureKind::noText:
        return Localization::string("ocr.err.noText", "На экране не нашлось читаемого текста.");
    }
    // Reached only by a kind that has no case above.
    return {};
}

std::string Error::description() const {
    return std::visit(
        [](const auto& error) {
            // The visitor receives a const reference, so the type must be decayed before it can
            // equal Failure. Every other alternative of the variant has to offer a description
            // member.
            if constexpr (std::is_same_v<std::decay_t<decltype(error)>, Failure>) {
                return error.errorDescription();
            } else {
                return error.description;
            }
        },
        reason);
}

PixelSize captureSize(double widthPoints, double heightPoints) {
    // At least one pixel a side, even for a window of zero width or height.
    double w = std::max(widthPoints * pixelsPerPoint, 1.0);
    double h = std::max(heightPoints * pixelsPerPoint, 1.0);
    if (w * h > maximumPixels) {
        // The area shrinks with the square of the scale, hence the root: a window at four times
        // maximumPixels gets 0.5 on both sides and keeps its proportions. Truncation rounds down
        // towards the limit, and the floor of 1 keeps a very thin window from losing a side.
        const double scale = std::sqrt(maximumPixels / (w * h));
        return PixelSize{std::max(int(std::trunc(w * scale)), 1), std::max(int(std::trunc(h * scale)), 1)};
    }
    return PixelSize{int(std::trunc(w)), int(std::trunc(h))};
}

std::optional<platform::ShareableWindow>
chooseWindow(const std::vector<platform::ShareableWindow>& windows, int pid,
             const std::optional<std::vector<std::string>>& titleHints) {
    std::vector<platform::ShareableWindow> candidates;
    for (const auto& window : windows) {
        // A window without a known owner is dropped, and so is one exactly as wide or high as the
        // minimum.
        if (window.ownerPid && *window.ownerPid == pid && window.onScreen && window.layer == 0 &&
            window.frame.size.width > minimumWidth && window.frame.size.height > minimumHeight) {
            candidates.push_back(window);
        }
    }
    // Absent hints mean no filter, but a present, empty list matches nothing and leaves no window
    // to choose.
    if (titleHints) {
        std::vector<std::string> seen;
        std::vector<platform::ShareableWindow> matching;
        for (const auto& window : candidates) {
            if (window.title && !window.title->empty()) {
                seen.push_back(*window.title);
            }
            if (titleMatches(window.title, *titleHints)) {
                matching.push_back(window);
            }
        }
        // Logged only when there were titles to compare, which tells a wrong title from windows
        // that have none.
        if (matching.empty() && !seen.empty()) {
            Log::write("OCR: no window with that title, seen: " + platform::Text::joined(seen, " | "));
        }
        candidates = std::move(matching);
    }
    std::optional<platform::ShareableWindow> best;
    for (const auto& window : candidates) {
        const double area = window.frame.size.width * window.frame.size.height;
        // The strict comparison keeps the earlier window on a tie: of 800 by 600 and then 600 by
        // 800, the first stays.
        if (!best || area > best->frame.size.width * best->frame.size.height) {
            best = window;
        }
    }
    return best;
}

Result readingOrder(const std::vector<platform::RecognizedLine>& lines) {
    struct Entry {
        double centre;
        double left;
        std::string text;
    };
    std::vector<Entry> kept;
    for (const auto& line : lines) {
        if (line.confidence > minimumConfidence) {
            // Rows are compared by their middle, as tall and short text on one row differ at the
            // edge: y 0.70 with height 0.04 and y 0.71 with height 0.02 both give 0.72.
            kept.push_back(Entry{line.y + line.height / 2, line.x, line.text});
        }
    }
    std::ranges::stable_sort(kept, [](const Entry& a, const Entry& b) {
        if (std::abs(a.centre - b.centre) < sameRowDistance) {
            return a.left < b.left;
        }
        // The larger centre goes first because y grows upwards here.
        return a.centre > b.centre;
    });
    std::vector<std::string> texts;
    for (auto& entry : kept) {
        texts.push_back(std::move(entry.text));
    }
    std::string text(platform::Text::trimmed(platform::Text::joined(texts, "\n")));
    // Counted in graphemes, not bytes, so a Cyrillic letter, two bytes in UTF-8, weighs the same
    // as a Latin one. The count follows the trimming, so blank ends add nothing.
    if (platform::Text::graphemeCount(text) < minimumCharacters) {
        return std::unexpected(failureOf(FailureKind::noText));
    }
    return text;
}

void recognizeFrontWindow(int pid, const std::optional<std::vector<std::string>>& titleHints,
                          Completion completion) {
    // Comes before any capture work, so no picture of a blocked application is taken. This refusal
    // and the next call completion at once on the caller's thread; later outcomes arrive on the
    // main queue.
    if (ScreenCaptureBlocklist::isBlocked(pid)) {
        const std::string name = ScreenCaptureBlocklist::appName(pid);
        Log::write("OCR: snapshot of " + name + " forbidden — password manager");
        return completion(std::unexpected(failureOf(FailureKind::blockedApp, name)));
    }
    if (!platform::Desktop::current().permissions().preflightScreenCapture()) {
        return completion(std::unexpected(failureOf(FailureKind::noPermission)));
    }
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([pid, titleHints, completion = std::move(completion)] {
            // Held by a shared pointer because captures of these lambdas are const: the pointed-to
            // result can still be moved into completion.
            auto result = std::make_shared<Result>(captureAndRead(pid, titleHints));
            platform::DispatchQueue::main().async([completion, result] { completion(std::move(*result)); });
        });
}

} // namespace marlet::WindowOCR
