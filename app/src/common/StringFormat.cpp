/*
 * Fills printf-style placeholders from a list of typed arguments. formatString walks the format
 * once, reading the position, zero width, precision and length letters of a placeholder in that
 * order, then its conversion. The argument's own type decides how it is written, so a mismatch
 * cannot misread memory as it could with printf. What it does not recognise is copied to the
 * output.
 */
#include "common/StringFormat.hpp"

#include <algorithm>
#include <cstdio>

namespace marlet {
namespace {

std::string plainText(const FormatArgument& argument) {
    if (auto text = std::get_if<std::string>(&argument)) {
        return *text;
    }
    if (auto integer = std::get_if<std::int64_t>(&argument)) {
        return std::to_string(*integer);
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", std::get<double>(argument));
    return buffer;
}

// An integer is accepted too, so 3 with "%.1f" gives "3.0"; a text argument is written unchanged.
std::string decimal(const FormatArgument& argument, int precision) {
    double value = 0;
    if (auto real = std::get_if<double>(&argument)) {
        value = *real;
    } else if (auto integer = std::get_if<std::int64_t>(&argument)) {
        value = static_cast<double>(*integer);
    } else {
        return plainText(argument);
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
    return buffer;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string formatString(std::string_view format, const std::vector<FormatArgument>& arguments) {
    std::string out;
    std::size_t nextArgument = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A "%" as the last character has nothing after it and is copied.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        std::size_t j = i + 1;
        if (format[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        // Optional position "n$".
        std::size_t digitsEnd = j;
        // The digits are only looked at here. They count as a position when "$" follows; otherwise
        // j stays put, and the "02" of "%02d" is read again below as a width.
        while (digitsEnd < format.size() && isDigit(format[digitsEnd])) {
            ++digitsEnd;
        }
        std::size_t index = nextArgument;
        if (digitsEnd > j && digitsEnd < format.size() && format[digitsEnd] == '$') {
            // Positions start at 1 and arguments at 0, so "%2$d" takes arguments[1].
            index = std::stoul(std::string(format.substr(j, digitsEnd - j))) - 1;
            j = digitsEnd + 1;
        }
        // Optional zero-padded width "0N" of integers ("%02d").
        std::size_t zeroWidth = 0;
        if (j < format.size() && format[j] == '0') {
            std::size_t k = j + 1;
            while (k < format.size() && isDigit(format[k])) {
                // Held at 64 on each digit, so a long run of digits can neither overflow nor ask
                // for huge padding.
                zeroWidth =
                    std::min<std::size_t>(zeroWidth * 10 + static_cast<std::size_t>(format[k] - '0'), 64);
                ++k;
            }
            j = k;
        }
        // Optional precision ".N".
        int precision = 6;
        if (j < format.size() && format[j] == '.') {
            std::size_t k = j + 1;
            precision = 0;
            while (k < format.size() && isDigit(format[k])) {
                precision = precision * 10 + (format[k] - '0');
                ++k;
            }
            j = k;
        }
        // Length letters change nothing, since integer arguments are all 64-bit.
        while (j < format.size() && (format[j] == 'l' || format[j] == 'q' || format[j] == 'z')) {
            ++j;
        }
        // The format ended inside a placeholder, so everything from its "%" on is copied.
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        char conversion = format[j];
        if (conversion != '@' && conversion != 'd' && conversion != 'i' && conversion != 'u' &&
            conversion != 'f') {
            // Copies the placeholder up to the unknown character without using up an argument.
            // "%5d" stops at the 5, and the "d" follows as ordinary text.
            out += format.substr(i, j - i + 1);
            i = j;
            continue;
        }
        if (index < arguments.size()) {
            std::string text =
                conversion == 'f' ? decimal(arguments[index], precision) : plainText(arguments[index]);
            if (conversion != '@' && conversion != 'f' &&
                std::holds_alternative<std::int64_t>(arguments[index])) {
                // Zeros go after the minus sign, which counts towards the width: -5 with "%03d"
                // becomes "-05".
                std::size_t sign = text.starts_with('-') ? 1 : 0;
                if (text.size() < zeroWidth) {
                    text.insert(sign, zeroWidth - text.size(), '0');
                }
            }
            out += text;
        }
        // An unnumbered placeholder continues after the last one used, even a numbered one: after
        // "%2$d" a plain "%d" takes the third argument. A missing argument moves the count on as
        // well.
        nextArgument = index + 1;
        i = j;
    }
    return out;
}

} // namespace marlet
