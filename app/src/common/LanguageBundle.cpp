#include "common/LanguageBundle.hpp"

#include "platform/foundation/Files.hpp"

namespace marlet {

std::shared_ptr<LanguageBundle> LanguageBundle::load(const std::filesystem::path& folder) {
    if (!platform::Files::isDirectory(folder)) {
        return nullptr;
    }
    return std::make_shared<LanguageBundle>(folder);
}

std::optional<std::string> LanguageBundle::string(std::string_view key, std::string_view table) const {
    return tableNamed(table).value(key);
}

const StringsTable& LanguageBundle::tableNamed(std::string_view table) const {
    std::lock_guard lock(mutex_);
    auto it = tables_.find(table);
    if (it == tables_.end()) {
        constexpr std::size_t maximumTableBytes = 8 << 20;
        auto text = platform::Files::read(folder_ / (std::string(table) + ".strings"), maximumTableBytes);
        StringsTable parsed;
        if (text) {
            parsed = StringsTable::parse(*text).value_or(StringsTable{});
        }
        it = tables_.emplace(std::string(table), std::move(parsed)).first;
    }
    return it->second;
}

} // namespace marlet
