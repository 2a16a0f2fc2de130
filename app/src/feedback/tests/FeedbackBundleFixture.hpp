#pragma once

#include "platform/foundation/Json.hpp"

#include <filesystem>
#include <fstream>
#include <string>

namespace marlet::testing {

// An XML property list of string values, or of empty arrays where a value is null.
inline std::string propertyList(const platform::Json& info) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : info.items()) {
        xml += "<key>" + key + "</key>";
        xml += value.is_string() ? "<string>" + value.get<std::string>() + "</string>\n" : "<array/>\n";
    }
    return xml + "</dict>\n</plist>\n";
}

// An application bundle folder with its Info dictionary, when one is given, and the items named.
inline std::filesystem::path makeBundle(const std::filesystem::path& bundle, const platform::Json& info,
                                        std::initializer_list<std::string> items = {}) {
    std::filesystem::create_directories(bundle);
    if (!info.is_null()) {
        std::filesystem::create_directories(bundle / "Contents");
        std::ofstream(bundle / "Contents" / "Info.plist") << propertyList(info);
    }
    for (const auto& item : items) {
        std::filesystem::create_directories((bundle / item).parent_path());
        if (item.ends_with("/")) {
            std::filesystem::create_directories(bundle / item);
        } else {
            std::ofstream(bundle / item) << "x";
        }
    }
    return bundle;
}

} // namespace marlet::testing
