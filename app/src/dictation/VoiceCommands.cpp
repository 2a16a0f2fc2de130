#include "dictation/VoiceCommands.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::VoiceCommands {
namespace {

using platform::Text;

std::string_view trimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool endsPhrase(char32_t c) {
    return Text::isWhitespace(c) || c == U',' || c == U':' || c == U'.' || c == U'-';
}

bool isArgumentEdge(char32_t c) {
    return c == U' ' || c == U',' || c == U':' || c == U'.' || c == U'-' || c == U'\n' || c == U'\t';
}

std::string argumentOf(std::u32string_view rest) {
    while (!rest.empty() && isArgumentEdge(rest.front())) {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && isArgumentEdge(rest.back())) {
        rest.remove_suffix(1);
    }
    return Text::toUtf8(rest);
}

} // namespace

std::optional<std::string> storedText() {
    return platform::Defaults::standard().string(key);
}

void setStoredText(const std::string& text) {
    (void)platform::Defaults::standard().set(key, text);
}

std::vector<VoiceCommand> parse(std::string_view text) {
    std::vector<VoiceCommand> commands;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trimmedBlanks(text.substr(start, end - start));
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
            continue;
        }
        std::string name = Text::lowercased(trimmedBlanks(line.substr(0, equals)));
        std::string command(trimmedBlanks(line.substr(equals + 1)));
        const bool seen =
            std::ranges::any_of(commands, [&](const VoiceCommand& c) { return c.name == name; });
        if (name.empty() || command.empty() || seen) {
            continue;
        }
        commands.push_back({std::move(name), std::move(command)});
    }
    std::ranges::stable_sort(commands, [](const VoiceCommand& a, const VoiceCommand& b) {
        return Text::graphemeCount(a.name) > Text::graphemeCount(b.name);
    });
    return commands;
}

std::optional<Match> match(std::string_view text, const std::vector<VoiceCommand>& commands) {
    const std::string_view trimmed = Text::trimmed(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const std::string lowered = Text::lowercased(trimmed);
    const std::vector<std::size_t> boundaries = Text::graphemeBoundaries(trimmed);
    for (const auto& command : commands) {
        if (!lowered.starts_with(command.name)) {
            continue;
        }
        const std::size_t characters = Text::graphemeCount(command.name);
        if (characters + 1 >= boundaries.size()) {
            return std::nullopt; // the phrase is the whole text
        }
        const std::string_view rest = trimmed.substr(boundaries[characters]);
        const auto points = Text::codePoints(rest);
        if (!endsPhrase(points.front())) {
            continue;
        }
        std::string argument = argumentOf(std::u32string_view(points.data(), points.size()));
        if (argument.empty()) {
            return std::nullopt;
        }
        return Match{command, std::move(argument)};
    }
    return std::nullopt;
}

std::optional<Match> matchStored(std::string_view text) {
    return match(text, parse(storedText().value_or("")));
}

} // namespace marlet::VoiceCommands
