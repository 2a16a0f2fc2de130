/*
 * Collects what one part of the day did into a DayPart, which done() hands over at the end. Failed
 * steps become problems and do not stop the part, while pictures are listed only once they are
 * known to be written. Warnings come from the app log, read from the last mark whenever a launch
 * ends.
 */
#include "tests/e2e/desk/DayRecording.hpp"

namespace marlet::testing::DayParts {
namespace {

constexpr std::string_view warningSign = "⚠";

} // namespace

Recording::Recording(std::function<AppDesk&()> app, std::filesystem::path pictures, std::string name,
                     bool markNow)
    : app_(std::move(app)), pictures_(std::move(pictures)), started_(std::chrono::steady_clock::now()) {
    part_.name = std::move(name);
    std::filesystem::create_directories(pictures_);
    if (markNow) {
        app_().markLog();
    }
}

// The lambda holds the desk by reference, so the desk must outlive the recording; it asks for the
// app at each use instead of keeping one.
Recording::Recording(DayDesk& desk, std::string name)
    : Recording([&desk]() -> AppDesk& { return desk.app(); }, desk.pictures(), std::move(name), true) {}

// Leaves the log unmarked and does not ask the desk for its app during construction.
Recording::Recording(MorningDesk& desk, std::string name)
    : Recording([&desk]() -> AppDesk& { return desk.app(); }, desk.pictures(), std::move(name), false) {}

bool Recording::check(bool ok, std::string step) {
    if (!ok) {
        part_.problems.push_back(std::move(step));
    }
    return ok;
}

void Recording::picture(platform::ui::HostingWindow& host, std::string_view window,
                        platform::ui::ColorScheme scheme) {
    const bool dark = scheme == platform::ui::ColorScheme::dark;
    const auto path =
        pictures_ / ("day-" + part_.name + "-" + std::string(window) + (dark ? "-dark" : "") + ".png");
    const auto before = host.appearance();
    host.setAppearance(scheme);
    host.layoutIfNeeded();
    const bool written = host.writePng(path.string(), 2);
    // Restored before the result is checked, so a failed drawing also leaves the window in its
    // earlier appearance.
    host.setAppearance(before);
    if (check(written, "drawing " + std::string(window))) {
        part_.pictures.push_back(path);
    }
}

void Recording::pictureDrawn(const std::filesystem::path& path) {
    std::error_code unreadable;
    // On an error file_size returns the largest value, which passes the size test, so the error
    // code must be checked too.
    if (check(std::filesystem::file_size(path, unreadable) > 0 && !unreadable,
              "drawing " + path.filename().string())) {
        part_.pictures.push_back(path);
    }
}

void Recording::launchEnds() {
    AppDesk& app = app_();
    for (auto& line : app.logSinceMark()) {
        if (line.find(warningSign) != std::string::npos) {
            part_.warnings.push_back(std::move(line));
        }
    }
    // Moving the mark keeps a later call, such as the one in done(), from adding the same warnings
    // twice.
    app.markLog();
}

DayPart Recording::done() {
    launchEnds();
    part_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    // Moves the part out, so the recording is spent after this.
    return std::move(part_);
}

} // namespace marlet::testing::DayParts

namespace marlet::testing {

const std::string* DayPart::landed(std::string_view what) const {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        // Lines with an empty `what` are the person's own actions and never match, even when asked
        // for an empty name.
        if (!line->what.empty() && line->what == what) {
            return &line->text;
        }
    }
    return nullptr;
}

} // namespace marlet::testing

namespace marlet::testing::DayParts {

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string all;
    for (const auto& text : texts) {
        if (!all.empty()) {
            all += separator;
        }
        all += text;
    }
    return all;
}

} // namespace marlet::testing::DayParts
