/*
 * Builds the text of the diagnostic report in two stages. make gathers settings and state on the
 * main thread, then hands them by value to a background work item, where build reads the log tail,
 * sets up a sanitizer and calls render. The finished text goes back through the main queue to the
 * completion. render puts the section lines first and the log last, so the log gets only the bytes
 * the sections leave.
 */
#include "feedback/FeedbackDiagnosticReportText.hpp"

#include "common/Log.hpp"
#include "feedback/FeedbackDiagnosticReportGathering.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"

namespace marlet::FeedbackDiagnosticReport {
namespace {

// Room held back for the longer header a trimmed log takes.
constexpr std::size_t trimmedHeaderReserve = 96;

// Gives one line such as "app: version=1 build=2". Names, keys and values all go through the
// cleaners here, so callers can pass them raw.
std::string sectionLine(const Section& section) {
    std::vector<std::string> fields;
    for (const auto& field : section.fields) {
        fields.push_back(cleanName(field.key) + "=" + cleanValue(field.value));
    }
    return cleanName(section.name) + ": " + platform::Text::joined(fields, " ");
}

// Counts one line break for each line, which matches render's join plus its final break: "ab" and
// "c" give 5, the size of "ab\nc\n".
std::size_t joinedSize(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines) {
        size += line.size() + 1;
    }
    return size;
}

void appendLog(std::vector<std::string>& lines, const std::vector<std::string>& raw,
               FeedbackLogSanitizer& sanitizer) {
    // The sanitizer is shown all the raw lines before it rewrites any of them. Trimming comes
    // after, because the budget must count the sanitized sizes, which can differ from the raw
    // ones.
    sanitizer.learn(raw);
    const std::vector<std::string> scrubbed = sanitizer.sanitize(raw);
    const std::string header =
        "log: last " + std::to_string(scrubbed.size()) + " lines of marlet.log, sanitized";
    const std::size_t used =
        joinedSize(lines) + header.size() + 1 + std::string_view("--- log ---").size() + 1;
    // The sizes are unsigned, so the comparison comes first: a plain subtraction would wrap to a
    // huge budget once the sections fill the report. A budget of 0 takes no log line.
    std::size_t budget = used + trimmedHeaderReserve < maxBytes ? maxBytes - used - trimmedHeaderReserve : 0;
    auto first = scrubbed.end();
    // Walks back from the newest line and stops at the first that does not fit, so the kept lines
    // are an unbroken run. With a budget of 100 and lines of 39 bytes, two are taken at 40 each
    // and the third finds only 20 left.
    while (first != scrubbed.begin() && std::prev(first)->size() + 1 <= budget) {
        --first;
        budget -= first->size() + 1;
    }
    const auto taken = static_cast<std::size_t>(scrubbed.end() - first);
    lines.push_back(taken == scrubbed.size()
                        ? header
                        : "log: newest " + std::to_string(taken) + " of " + std::to_string(scrubbed.size()) +
                              " lines of marlet.log, sanitized, trimmed to " +
                              std::to_string(maxBytes / 1024) + " KB");
    lines.emplace_back("--- log ---");
    lines.insert(lines.end(), first, scrubbed.end());
}

} // namespace

std::string render(const std::vector<Section>& sections, const LogTail& logTail,
                   FeedbackLogSanitizer& sanitizer) {
    std::vector<std::string> lines = {"Marlet diagnostic report v" + std::to_string(formatVersion) +
                                      " - personal data replaced on this Mac"};
    for (const auto& section : sections) {
        lines.push_back(sectionLine(section));
    }
    switch (logTail.kind) {
    case LogTail::Kind::omittedUserText:
        lines.emplace_back(
            "log: omitted - dictated-text logging is on in Settings, so the log may hold the person's words");
        break;
    case LogTail::Kind::unavailable:
        lines.emplace_back("log: unavailable");
        break;
    case LogTail::Kind::lines:
        appendLog(lines, logTail.lines, sanitizer);
        break;
    }
    // The last bound on the size: the log budget does not shorten the sections, which could exceed
    // the limit by themselves.
    return capped(platform::Text::joined(lines, "\n") + "\n", maxBytes);
}

void build(const std::vector<Section>& sections, bool logUserText, std::set<std::string> keptQuotes,
           const std::filesystem::path& meetingsRoot, const Completion& completion) {
    // With dictated-text logging on, this value stands and the log file is not read at all.
    LogTail tail{LogTail::Kind::omittedUserText, {}};
    if (!logUserText) {
        auto lines = readLogTail(Log::filePath(), maxLogLines, maxLogReadBytes);
        tail = lines ? LogTail{LogTail::Kind::lines, std::move(*lines)}
                     : LogTail{LogTail::Kind::unavailable, {}};
    }
    // A sanitizer of its own, so the report's labels are numbered from 1.
    FeedbackLogSanitizer sanitizer(
        FeedbackLogSanitizer::Context::current(std::move(keptQuotes), meetingsRoot));
    std::string report = render(sections, tail, sanitizer);
    // The completion is copied into the closure because build returns before the main queue runs
    // it.
    platform::DispatchQueue::main().async(
        [completion, report = std::move(report)]() mutable { completion(std::move(report)); });
}

void make(Completion completion) {
    if (!platform::Thread::isMainThread()) {
        platform::DispatchQueue::main().async(
            [completion = std::move(completion)]() mutable { make(std::move(completion)); });
        return;
    }
    // Read once and used for both the sections and the meetings folder, so the two cannot disagree
    // if a setting changes in between.
    const Readings values = readings();
    State state = gather(values);
    std::set<std::string> keptQuotes = keptQuoteNames();
    const std::filesystem::path meetingsRoot = values.meetingsRoot.value_or(std::filesystem::path());
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([state = std::move(state), keptQuotes = std::move(keptQuotes), meetingsRoot,
                completion = std::move(completion)]() mutable {
            build(state.sections, state.logUserText, std::move(keptQuotes), meetingsRoot, completion);
        });
}

} // namespace marlet::FeedbackDiagnosticReport
