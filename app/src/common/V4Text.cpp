#include "common/V4Text.hpp"

#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace marlet {

void V4Text::Interpolation::appendLiteral(std::string_view literal) {
    english_ += literal;
    for (char c : literal) {
        key_ += c;
        if (c == '%') {
            key_ += '%';
        }
    }
}

void V4Text::Interpolation::appendInterpolation(std::string_view value) {
    english_ += value;
    key_ += "%@";
    arguments_.emplace_back(value);
}

void V4Text::Interpolation::appendInterpolation(std::int64_t count, std::string_view one,
                                                std::string_view other) {
    std::string_view form = count == 1 ? one : other;
    english_ += form;
    key_ += "%@";
    arguments_.emplace_back(form);
}

V4Text V4Text::Interpolation::text() && {
    return V4Text(std::move(english_), std::move(key_), std::move(arguments_));
}

std::string V4Text::resolvedString() const {
    std::string language = StatsLocale::language();
    if (language == "en") {
        return english_;
    }
    auto bundle = Localization::bundleForLanguage(language);
    auto translation = bundle ? bundle->string(key_, "V4") : std::nullopt;
    if (!translation) {
        return english_;
    }
    return formatString(*translation, std::vector<FormatArgument>(arguments_.begin(), arguments_.end()));
}

std::string V4Text::preferringRussian(std::string_view russian, const V4Text& text) {
    return StatsLocale::language() == "ru" ? std::string(russian) : text.resolvedString();
}

std::string uppercasedForInterface(std::string_view text) {
    icu::UnicodeString upper =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    upper.toUpper(icu::Locale(Localization::languageCode(StatsLocale::language()).c_str()));
    std::string out;
    upper.toUTF8String(out);
    return out;
}

} // namespace marlet
