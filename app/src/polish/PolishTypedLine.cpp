#include "polish/PolishTypedLine.hpp"

#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/CorrectorManager.hpp"
#include "polish/PolishAnswerGuard.hpp"
#include "polish/PolishCardController.hpp"
#include "polish/PolishCorrectorClient.hpp"
#include "polish/PolishGestures.hpp"
#include "polish/PolishSetting.hpp"

#include <cmath>
#include <limits>

namespace marlet::PolishTypedLine {
namespace {

// What the answer is checked against.
struct LineRequest {
    std::string line;
    PolishContext context;
    std::int64_t typedGenAtRequest = 0;
};

bool lineIsStill(const LayoutSwitcher& switcher, const LineRequest& request) {
    return switcher.typedGen() == request.typedGenAtRequest && switcher.typing().cleanTypedLine() == request.line;
}

void delivered(LayoutSwitcher& switcher, const LineRequest& request, const std::string& replacement) {
    switcher.typing().resetTypedLine();
    switcher.typing().appendTypedLine(replacement);
    // The line starts anew after the delivery's own write, also on a clock that has not moved since.
    switcher.typing().setTypedLineStartedAt(std::max(LayoutClock::now(),
                 std::nextafter(switcher.generations().lastWriteAt(), std::numeric_limits<double>::infinity())));
    PolishGestures::shared().scope.lastPolishOutput = replacement;
    if (PolishSetting::cardEdits()) {
        PolishCardController::shared().show(request.line, replacement);
    }
    Log::write("polish/line: " + Log::userText(request.line) + " -> " + Log::userText(replacement));
}

void applyTypedLineAnswer(LayoutSwitcher& switcher, const LineRequest& request, std::optional<std::string> answer) {
    if (!answer || answer->empty()) {
        const CorrectorManager& corrector = CorrectorManager::shared();
        PolishCardController::shared().showNote(corrector.noteText(), false);
        Log::write("polish/line: corrector unavailable (" +
                   std::string(correctorReadinessName(corrector.readiness())) + ")");
        switcher.endCorrecting();
        return;
    }
    const PolishAnswerGuard::Result guarded = PolishAnswerGuard::apply(request.line, *answer, request.context,
                                                                       PolishAnswerGuard::wordTestsOf(switcher));
    if (guarded.rejectedWords > 0) {
        Log::write("polish/line: FRED changed words (" + std::to_string(guarded.rejectedWords) +
                   ") — restored the author's");
    }
    const std::string& replacement = guarded.text;
    if (replacement == request.line) {
        PolishGestures::shared().scope.lastPolishOutput = replacement;
        Log::write("polish/line: nothing to fix - silent");
        switcher.endCorrecting();
        return;
    }
    if (switcher.typedGen() != request.typedGenAtRequest) {
        Log::write("polish/line: typed while computing — not applying the correction");
        switcher.endCorrecting();
        return;
    }
    if (switcher.typing().cleanTypedLine() != request.line) {
        Log::write("polish/line: line changed while computing — not applying the correction");
        switcher.endCorrecting();
        return;
    }
    std::weak_ptr<const int> alive = switcher.lifetime();
    const auto erasing = static_cast<std::int64_t>(platform::Text::graphemeCount(request.line));
    switcher.writes().pasteAtomically(
        replacement, erasing, TextWriteOrigin::polish,
        [&switcher, alive, request] { return !alive.expired() && lineIsStill(switcher, request); },
        [&switcher, alive, request, replacement](bool ok) {
            if (alive.expired()) {
                return;
            }
            if (!ok) {
                switcher.refuseSelectionWithoutProbe("clipboard or target changed before typed-line polish");
                return;
            }
            delivered(switcher, request, replacement);
            switcher.endCorrecting();
        });
}

} // namespace

bool polishTypedLine(LayoutSwitcher& switcher) {
    if (!LayoutRules::typedLinePolish() || switcher.isCorrecting) {
        return false;
    }
    const std::optional<std::string> line = switcher.typing().cleanTypedLine();
    if (!line) {
        if (switcher.typing().typedLine().empty()) {
            Log::write("polish/line: no memory - the line was started without us (click, arrows, Enter)");
        } else if (switcher.typing().typedLine().find_first_of("\n\r") != std::string::npos) {
            Log::write("polish/line: memory has a line break - no longer a single line");
        } else {
            Log::write("polish/line: a layer edited the line - the char count cannot be trusted");
        }
        return false;
    }
    switcher.setCorrecting(true);
    LineRequest request{*line, PolishContext::make(*line, *line, 0, switcher), switcher.typedGen()};
    Log::write("polish/line: taking own line [" + std::to_string(platform::Text::graphemeCount(*line)) +
               " chars] - the field is silent via AX");
    std::weak_ptr<const int> alive = switcher.lifetime();
    PolishCorrectorClient::askCorrector(*line, [&switcher, alive, request](std::optional<std::string> answer) {
        if (!alive.expired()) {
            applyTypedLineAnswer(switcher, request, std::move(answer));
        }
    });
    return true;
}

} // namespace marlet::PolishTypedLine
