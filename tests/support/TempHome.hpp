#pragma once

#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace marlet::testing {

// A fresh private folder as $HOME for as long as it lives; the folder and everything in it go
// with it and the former $HOME comes back.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TempFolder folder_;
    std::optional<std::string> previous_;
};

namespace detail {
// A base that is made before the platform and goes after it, so nothing the platform's shared
// instances write at their end lands outside the temporary home.
struct HomeBeforePlatform {
    TempHome home;
};
} // namespace detail

// A fresh platform on a manual clock in a fresh home.
class TempHomeTest : protected detail::HomeBeforePlatform, public PlatformTest {};

} // namespace marlet::testing
