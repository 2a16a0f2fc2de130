#pragma once

#include "common/StringsTable.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// One language folder "<code>.lproj" with its strings tables ("Localizable.strings", "V4.strings"),
// each read on first use. A table that is missing or does not parse has no entries.
class LanguageBundle {
public:
    static std::shared_ptr<LanguageBundle> load(const std::filesystem::path& folder);

    explicit LanguageBundle(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::optional<std::string> string(std::string_view key, std::string_view table = "Localizable") const;
    const std::filesystem::path& path() const { return folder_; }

private:
    const StringsTable& tableNamed(std::string_view table) const;

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, StringsTable, std::less<>> tables_;
};

} // namespace marlet
