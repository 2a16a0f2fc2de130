/*
 * Replaces the characters just left of the caret with new text by a direct accessibility write, by
 * keystrokes or by a paste. replaceText tries the direct write only where delivery to the
 * frontmost app is unreliable, and falls back to one of the other routes if it fails. deliverViaAX
 * returns false before touching the field unless it can read both the text and a plain caret
 * position.
 */
#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {

bool LayoutSwitcher::deliverViaAX(std::int64_t erasing, std::string_view typing) {
    // Stamped before any check, so an attempt that fails counts too.
    screenTruthLastWriteAt = LayoutClock::now();
    // On the compose stage the focused element is the stage's, and the reads and the write below
    // reach its virtual field.
    if (ComposeStage::isActive()) {
        std::shared_ptr<ComposeStage> stage = ComposeStage::current();
        if (!stage || !stage->hasField()) {
            return false;
        }
    }
    std::optional<AXText::Element> element = AXText::focusedElementNoTimeout(
        AXCallSite{"LayoutSwitcher+IO", "deliverViaAX(erasing:typing:)", __LINE__});
    if (!element) {
        return false;
    }
    std::optional<std::string> value = AXText::readValue(*element);
    if (!value) {
        return false;
    }
    std::optional<platform::AXRange> range = AXText::selectedRange(*element);
    const std::u16string units = platform::Text::toUtf16(*value);
    // A selection is refused. Each character takes at least one UTF-16 unit, so a caret with fewer
    // units before it than erasing cannot have enough characters either.
    if (!range || range->length != 0 || range->location < erasing ||
        static_cast<std::int64_t>(units.size()) < range->location) {
        return false;
    }
    // The erased characters are user-perceived ones; the range is in UTF-16 units.
    const std::vector<std::size_t> bounds = platform::Text::graphemeBoundaries(
        std::u16string_view(units).substr(0, static_cast<std::size_t>(range->location)));
    if (static_cast<std::int64_t>(bounds.size()) - 1 < erasing) {
        return false;
    }
    // With "a" and a two-unit emoji before the caret, the bounds are 0, 1 and 3; erasing 1 picks
    // index 1, so the replacement starts at 1 and covers two units.
    const auto start =
        static_cast<std::int64_t>(bounds[bounds.size() - 1 - static_cast<std::size_t>(erasing)]);
    if (!AXText::replaceRange(*element, start, range->location - start, typing, true,
                              TextWriteOrigin::layout)) {
        return false;
    }
    Log::write("layout/ax: correction written straight into the field (erased " + std::to_string(erasing) +
               ", wrote " + Log::userText(typing) + ", " + frontmost_.frontmostAppName() + ")");
    return true;
}

LayoutSwitcher::ReplaceRoute LayoutSwitcher::replaceText(std::int64_t count, std::string_view text,
                                                         bool viaKeys,
                                                         std::function<void(bool, ReplaceRoute)> completion) {
    // Holds completion by reference, so it must not be called once the paste route has moved
    // completion away.
    auto finish = [&completion](bool delivered, ReplaceRoute route) {
        if (completion) {
            completion(delivered, route);
        }
        return route;
    };
    if (frontmost_.isFrontmostDeliveryUnreliable()) {
        if (deliverViaAX(count, text)) {
            return finish(true, ReplaceRoute::accessibility);
        }
        frontmost_.dropAfterAXWriteFailure();
    }
    if (viaKeys) {
        const bool erased = eraseRun(count, TextWriteOrigin::layout);
        const bool typed = postTyping(text, TextWriteOrigin::layout, false, nullptr);
        // A key that was not posted (a test capture takes them all) did not reach the field.
        return finish(erased && typed, ReplaceRoute::keystrokes);
    }
    // The returned route does not say whether the paste succeeded; that reaches the caller only
    // through completion.
    pasteAtomically(
        std::string(text), count, TextWriteOrigin::layoutUndo, [] { return true; },
        [completion = std::move(completion)](bool delivered) {
            if (completion) {
                completion(delivered, ReplaceRoute::paste);
            }
        });
    return ReplaceRoute::paste;
}

} // namespace marlet
