#pragma once

#include "platform/foundation/Json.hpp"

#include <filesystem>
#include <string_view>

namespace marlet::testing {

// An application bundle made inside `parent` ("<parent>/Marlet.app/Contents/...") and set as the
// current platform's main bundle, with the Info dictionary a test gives it.
class FixtureBundle {
public:
    // The bundle identifier it has unless the test gives another, which names its defaults domain.
    static constexpr std::string_view identifier = "com.marlet";

    explicit FixtureBundle(const std::filesystem::path& parent,
                           platform::Json info = platform::Json{{"CFBundleIdentifier", identifier}});

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path resources() const { return path_ / "Contents/Resources"; }

    // Writes a file under Resources (folders are made as needed).
    void writeResource(const std::filesystem::path& relative, std::string_view contents) const;
    // Copies the files of `folder` under Resources/`relative`.
    void copyResources(const std::filesystem::path& folder, const std::filesystem::path& relative) const;
    // Replaces the Info dictionary and makes the platform read it again.
    void setInfo(const platform::Json& info) const;

private:
    std::filesystem::path path_;
};

} // namespace marlet::testing
