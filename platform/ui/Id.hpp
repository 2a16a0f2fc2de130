#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace marlet::platform::ui {

// The identity of a view among its siblings: a number or a text. Views with an id keep their state
// when their position changes; ids are unique among a container's children.
class Id {
public:
    Id(std::int64_t number) : value_(number) {}
    Id(int number) : value_(static_cast<std::int64_t>(number)) {}
    Id(std::size_t number) : value_(static_cast<std::int64_t>(number)) {}
    Id(std::string text) : value_(std::move(text)) {}
    Id(const char* text) : value_(std::string(text)) {}

    std::string describe() const {
        return std::holds_alternative<std::string>(value_) ? std::get<std::string>(value_)
                                                           : std::to_string(std::get<std::int64_t>(value_));
    }
    bool operator==(const Id&) const = default;
    auto operator<=>(const Id&) const = default;

private:
    std::variant<std::int64_t, std::string> value_;
};

} // namespace marlet::platform::ui
