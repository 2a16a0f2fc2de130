/*
 * Feeds typed words to a layout switcher, each ended by a space, and reports whether the last one
 * was converted, into what and for which reason. The switcher answers through a return value and
 * two sinks that fill delivered_ and reason_, so evaluate clears both before each call. judgeLine
 * and summarize share judge, which selects the input source and resets typing state before the
 * words go in. A current Desktop and a Platform running on a ManualClock must exist first.
 */
#include "tools/layout-eval/LayoutEvalSession.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tools/layout-eval/HeldOutWords.hpp"

namespace marlet::tools {
namespace {

using platform::Text;

// Empty pieces are skipped, so "a  b " gives "a" and "b", and blank text gives an empty vector.
// After a trailing space start equals the size, which substr still accepts.
std::vector<std::string> spaceSeparated(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        std::string_view word = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!word.empty()) {
            words.emplace_back(word);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return words;
}

} // namespace

LayoutEvalSession::LayoutEvalSession(const std::filesystem::path& models) {
    switcher_.words().setModelsDir(models);
    switcher_.words().publishModels(LayoutWordData::readModels(models, true, {}), false);
    // Both sinks capture this, so they write to the object at the address where it was
    // constructed.
    switcher_.correctionSink = [this](const LayoutSwitcher::CorrectionEvent& event) {
        delivered_ = event.converted;
    };
    switcher_.decisionSink = [this](bool, const std::string& reason) { reason_ = reason; };
}

bool LayoutEvalSession::select(std::string_view sourceID) {
    platform::InputSources& sources = platform::Desktop::current().inputSources();
    if (sources.currentKeyboardSource().id == sourceID) {
        return true;
    }
    if (sources.enable(sourceID) != platform::InputSources::noError ||
        sources.select(sourceID) != platform::InputSources::noError) {
        return false;
    }
    // Queued work runs before the source is read back, and success depends on what is current
    // then, not just on select's return code.
    platform::Platform::current().clockAs<platform::ManualClock>().runUntilIdle();
    return sources.currentKeyboardSource().id == sourceID;
}

bool LayoutEvalSession::evaluate(const std::string& word) {
    // Without clearing, a sink that stays silent for this word would leave the previous word's
    // answer to be reported.
    delivered_.clear();
    reason_.clear();
    return switcher_.evaluateWord(word, " ", LayoutSwitcher::BufStart::clean, false, false, false);
}

LayoutEvalSession::Result LayoutEvalSession::judge(std::string_view typed, std::string_view sourceID) {
    if (!select(sourceID)) {
        return {false, std::string(typed), std::string(unknownSource)};
    }
    // Keeps the recent language, previous word and last veto of one judged line from influencing
    // the next.
    switcher_.typing().setRecentLang(std::nullopt);
    switcher_.typing().setPrevWord("");
    switcher_.typing().setLastVeto(std::nullopt);
    std::vector<std::string> words = spaceSeparated(typed);
    if (words.empty()) {
        return {false, std::string(typed), "empty"};
    }
    bool converted = false;
    // No reset happens between the words, so earlier ones act as context. converted is overwritten
    // each time: for "a b" the result describes "b".
    for (const std::string& word : words) {
        converted = evaluate(word);
    }
    return {converted, converted ? delivered_ : words.back(), reason_};
}

std::string LayoutEvalSession::line(const Result& result) {
    return std::string(result.converted ? "convert" : "keep") + "\t" + Text::escapedControls(result.word) +
           "\t" + Text::escapedControls(result.reason);
}

// Fields after the second tab are ignored, so a full held-out table row works as input too. A line
// without a tab has an empty source and gets "no-source".
std::string LayoutEvalSession::judgeLine(std::string_view input) {
    std::size_t tab = input.find('\t');
    std::string_view typed = input.substr(0, tab);
    std::string_view rest = tab == std::string_view::npos ? std::string_view() : input.substr(tab + 1);
    std::string_view source = rest.substr(0, rest.find('\t'));
    if (source.empty()) {
        return line({false, std::string(typed), "no-source"});
    }
    return line(judge(typed, source));
}

LayoutEvalSession::Summary LayoutEvalSession::summarize(std::istream& table) {
    Summary summary;
    std::vector<HeldOutWords::Judged> judged;
    std::size_t number = 0;
    for (std::string text; std::getline(table, text);) {
        // Rejected lines count as well, so the reported number is the line's 1-based position in
        // the input.
        ++number;
        auto leftOut = [&](std::string_view why) {
            summary.malformed.push_back("line " + std::to_string(number) + ": " + std::string(why) + ": " +
                                        Text::escapedControls(text));
        };
        std::optional<HeldOutWords::Row> row = HeldOutWords::parse(text);
        if (!row) {
            leftOut("not a table row");
            continue;
        }
        Result result = judge(row->typed, row->source);
        if (result.reason == unknownSource) {
            leftOut("unknown source");
            continue;
        }
        // The row is moved only now because judge reads its strings through views.
        judged.push_back(
            {std::move(*row), result.converted, std::move(result.word), std::move(result.reason)});
    }
    summary.text = HeldOutWords::summary(judged);
    if (!summary.malformed.empty()) {
        summary.text += "\nlines left out: " + std::to_string(summary.malformed.size()) + "\n";
    }
    return summary;
}

} // namespace marlet::tools
