#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// One strings table: the lines `"key" = "value";` of a `<table>.strings` file, with `/* */` and
// `//` comments and the escapes \" \\ \n \t \uXXXX.
class StringsTable {
public:
    struct ParseError {
        std::size_t line = 0;
        std::string message;
    };

    static std::expected<StringsTable, ParseError> parse(std::string_view text);

    std::optional<std::string> value(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

} // namespace marlet
