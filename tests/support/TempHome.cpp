#include "tests/support/TempHome.hpp"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace marlet::testing {

TempHome::TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marlet-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    path_ = pattern;
    if (const char* home = std::getenv("HOME")) {
        previous_ = home;
    }
    setenv("HOME", path_.c_str(), 1);
}

TempHome::~TempHome() {
    if (previous_) {
        setenv("HOME", previous_->c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace marlet::testing
