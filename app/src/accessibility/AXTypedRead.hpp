#pragma once

#include "platform/desktop/Desktop.hpp"

#include <optional>
#include <string_view>

namespace marlet::AXTypedRead {

// An attribute of an element when it can be read and holds a value of type T; none otherwise.
template <class T> std::optional<T> attribute(const platform::AXElement& element, std::string_view name) {
    auto value = platform::Desktop::current().accessibility().copyAttributeValue(element, name);
    const T* typed = value ? value->template get<T>() : nullptr;
    return typed ? std::optional(*typed) : std::nullopt;
}

template <class T>
std::optional<T> parameterized(const platform::AXElement& element, std::string_view name,
                               const platform::AXValue& parameter) {
    auto value = platform::Desktop::current().accessibility().copyParameterizedAttributeValue(element, name,
                                                                                              parameter);
    const T* typed = value ? value->template get<T>() : nullptr;
    return typed ? std::optional(*typed) : std::nullopt;
}

// A settable query counts only when it succeeds and answers settable.
inline bool isSettable(const platform::AXElement& element, std::string_view name) {
    auto settable = platform::Desktop::current().accessibility().isAttributeSettable(element, name);
    return settable && *settable;
}

} // namespace marlet::AXTypedRead
