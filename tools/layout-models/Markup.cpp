#include "tools/layout-models/Markup.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace marlet::tools {
namespace {

// The length of a roff escape's argument after `at`: one character, "(xx" or "[...]".
std::size_t roffArgument(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    if (text[at] == '(') {
        return std::min<std::size_t>(3, text.size() - at);
    }
    if (text[at] == '[') {
        std::size_t end = text.find(']', at);
        return end == std::string_view::npos ? text.size() - at : end - at + 1;
    }
    return 1;
}

std::string roffLine(std::string_view line) {
    // Request lines carry text only after the font and heading macros.
    if (line.starts_with('.') || line.starts_with('\'')) {
        std::size_t name = line.find_first_of(" \t");
        std::string_view macro = line.substr(1, name == std::string_view::npos ? line.size() : name - 1);
        static constexpr std::string_view textMacros[] = {"B",  "I",  "BR", "BI", "IR", "IB", "RB",
                                                          "RI", "SH", "SS", "TP", "IP", "SM", "SB"};
        if (name == std::string_view::npos || std::ranges::find(textMacros, macro) == std::end(textMacros)) {
            return {};
        }
        line.remove_prefix(name);
    }
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            out += ' ';
            continue;
        }
        if (line[i] != '\\' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        char kind = line[++i];
        switch (kind) {
        case '-':
            out += '-';
            break;
        case 'f':
        case '*':
        case 'n':
        case 'F':
        case 'g':
        case 'k':
        case 'm':
        case 'Y':
            i += roffArgument(line, i + 1);
            out += ' ';
            break;
        case '(':
        case '[':
            i += roffArgument(line, i) - 1;
            out += ' ';
            break;
        case 's':
            i += (i + 1 < line.size() && (line[i + 1] == '+' || line[i + 1] == '-')) ? 1 : 0;
            while (i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') {
                ++i;
            }
            break;
        case '&':
        case '%':
        case 'c':
        case ':':
        case '/':
        case ',':
            break; // zero-width: joins the letters around it
        case '"':
            return out; // a comment
        default:
            out += ' ';
        }
    }
    return out;
}

std::string roff(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        out += roffLine(text.substr(0, end));
        out += '\n';
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return out;
}

std::string characterReference(std::string_view entity) {
    static constexpr std::pair<std::string_view, std::string_view> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}, {"shy", ""}};
    for (auto [name, value] : named) {
        if (entity == name) {
            return std::string(value);
        }
    }
    std::uint32_t codePoint = 0;
    bool hex = entity.starts_with("#x") || entity.starts_with("#X");
    if (entity.starts_with('#')) {
        std::string_view digits = entity.substr(hex ? 2 : 1);
        auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hex ? 16 : 10);
        if (error == std::errc() && end == digits.data() + digits.size() && codePoint > 0 &&
            codePoint < 0x110000) {
            return platform::Text::fromCodePoint(codePoint);
        }
    }
    return " ";
}

std::string html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            // Scripts and styles are code, not text.
            for (std::string_view element : {"script", "style"}) {
                if (text.substr(i + 1, element.size()) == element) {
                    std::size_t close = text.find("</" + std::string(element), i);
                    i = close == std::string_view::npos ? text.size() : close;
                }
            }
            std::size_t end = text.find('>', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
            out += ' ';
        } else if (text[i] == '&') {
            std::size_t end = text.find(';', i);
            if (end != std::string_view::npos && end - i <= 10) {
                out += characterReference(text.substr(i + 1, end - i - 1));
                i = end + 1;
            } else {
                out += text[i++];
            }
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

std::string stripMarkup(std::string_view text, Markup markup) {
    switch (markup) {
    case Markup::roff:
        return roff(text);
    case Markup::html:
        return html(text);
    case Markup::plain:
        break;
    }
    return std::string(text);
}

} // namespace marlet::tools
