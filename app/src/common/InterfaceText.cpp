#include "common/InterfaceText.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet {

FormatArgument InterfaceText::Fill::resolved() const {
    return std::visit(
        [](const auto& value) -> FormatArgument {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::shared_ptr<const InterfaceText>>) {
                return value->resolved();
            } else {
                return value;
            }
        },
        value_);
}

bool InterfaceText::Fill::operator==(const Fill& other) const {
    using Nested = std::shared_ptr<const InterfaceText>;
    if (const auto* text = std::get_if<Nested>(&value_)) {
        const auto* otherText = std::get_if<Nested>(&other.value_);
        return otherText && **text == **otherText;
    }
    return value_ == other.value_;
}

InterfaceText::InterfaceText(const InterfaceText& other) = default;
InterfaceText::InterfaceText(InterfaceText&& other) noexcept = default;
InterfaceText& InterfaceText::operator=(const InterfaceText& other) = default;
InterfaceText& InterfaceText::operator=(InterfaceText&& other) noexcept = default;
InterfaceText::~InterfaceText() = default;
bool InterfaceText::operator==(const InterfaceText& other) const = default;

InterfaceText InterfaceText::verbatim(std::string words) {
    InterfaceText text;
    text.source_ = Words{std::move(words)};
    return text;
}

InterfaceText InterfaceText::withCapital() const {
    InterfaceText text = *this;
    text.case_ = Case::capital;
    return text;
}

InterfaceText InterfaceText::uppercased() const {
    InterfaceText text = *this;
    text.case_ = Case::upper;
    return text;
}

InterfaceText InterfaceText::written(std::function<std::string()> write) {
    InterfaceText text;
    text.source_ = Written{std::make_shared<const std::function<std::string()>>(std::move(write))};
    return text;
}

std::string InterfaceText::resolved() const {
    std::string words = std::visit(
        [](const auto& source) -> std::string {
            using S = std::decay_t<decltype(source)>;
            if constexpr (std::is_same_v<S, Words>) {
                return source.value;
            } else if constexpr (std::is_same_v<S, V4Text>) {
                return source.resolved();
            } else if constexpr (std::is_same_v<S, Written>) {
                return (*source.write)();
            } else {
                if (source.fills.empty()) {
                    return Localization::string(source.format);
                }
                std::vector<FormatArgument> arguments;
                arguments.reserve(source.fills.size());
                for (const Fill& fill : source.fills) {
                    arguments.push_back(fill.resolved());
                }
                return Localization::format(source.format, arguments);
            }
        },
        source_);
    if (case_ == Case::upper) {
        return uppercasedForInterface(words);
    }
    if (case_ == Case::asWritten || words.empty()) {
        return words;
    }
    std::vector<std::string> letters = platform::Text::graphemes(words);
    letters.front() = uppercasedForInterface(letters.front());
    return platform::Text::joined(letters, "");
}

bool InterfaceText::empty() const {
    const Words* words = std::get_if<Words>(&source_);
    return words && words->value.empty();
}

std::vector<std::string> resolved(const std::vector<InterfaceText>& texts) {
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (const InterfaceText& text : texts) {
        out.push_back(text.resolved());
    }
    return out;
}

} // namespace marlet
