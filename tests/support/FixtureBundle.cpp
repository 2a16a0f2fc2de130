/*
 * Lays out a bundle on disk and points the platform at it. The constructor makes the folders
 * before `setInfo` writes into them, since opening a stream creates no folder, and resources can
 * be added afterwards.
 */
#include "tests/support/FixtureBundle.hpp"

#include "platform/foundation/Bundle.hpp"

#include <fstream>
#include <stdexcept>

namespace marlet::testing {

namespace fs = std::filesystem;

FixtureBundle::FixtureBundle(const fs::path& parent, platform::Json info) : path_(parent / "Marlet.app") {
    fs::create_directories(path_ / "Contents/MacOS");
    fs::create_directories(resources());
    setInfo(info);
}

void FixtureBundle::writeResource(const fs::path& relative, std::string_view contents) const {
    fs::path file = resources() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
}

void FixtureBundle::copyResources(const fs::path& folder, const fs::path& relative) const {
    fs::create_directories(resources() / relative);
    // Takes the regular files directly in `folder`; subfolders are passed over.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), resources() / relative / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
}

void FixtureBundle::setInfo(const platform::Json& info) const {
    std::ofstream(path_ / "Contents/Info.json", std::ios::binary) << platform::dumpJson(info, 2);
    // The stream above is a temporary that closes at the end of its statement, so the file is
    // complete before the platform reads it.
    if (!platform::Bundle::setMain(path_)) {
        throw std::runtime_error("the fixture bundle could not be opened");
    }
}

} // namespace marlet::testing
