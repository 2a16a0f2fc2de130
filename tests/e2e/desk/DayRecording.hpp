#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/e2e/desk/AppDesk.hpp"
#include "tests/e2e/desk/DayParts.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing::DayParts {

// A part timed from its start, the windows it shows drawn to `day-<part>-<window>.png` in the day's
// pictures folder, and its warnings read from the log of each launch it runs on.
class Recording {
public:
    // The part runs on the desk's launch of each moment, whose log is read from here on.
    Recording(DayDesk& desk, std::string name);
    // The morning begins with the app's first launch, so none runs yet: the launch's log is read
    // from the mark the launch itself sets.
    Recording(MorningDesk& desk, std::string name);

    DayPart& part() { return part_; }
    void did(std::string line) { part_.lines.push_back({std::string(), std::move(line)}); }
    void landed(std::string what, std::string text) {
        part_.lines.push_back({std::move(what), std::move(text)});
    }
    // False, with the step named among the part's problems, when `ok` does not hold.
    bool check(bool ok, std::string step);
    void picture(platform::ui::HostingWindow& host, std::string_view window,
                 platform::ui::ColorScheme scheme = platform::ui::ColorScheme::light);
    // A window the desk drew itself while it showed, as a modal question is.
    void pictureDrawn(const std::filesystem::path& path);
    // The running launch's warnings so far kept, before the part quits it for another.
    void launchEnds();
    DayPart done();

private:
    Recording(std::function<AppDesk&()> app, std::filesystem::path pictures, std::string name, bool markNow);

    std::function<AppDesk&()> app_;
    std::filesystem::path pictures_;
    DayPart part_;
    std::chrono::steady_clock::time_point started_;
};

// The texts in order with `separator` between them, as a part reports a list.
std::string joined(const std::vector<std::string>& texts, std::string_view separator);

} // namespace marlet::testing::DayParts
