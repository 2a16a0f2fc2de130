#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

class Window;

// The stand-in desktop's open panels and what the person answers in them, as a test scripts it. A
// panel is not modal: it opens as a sheet on a window or on its own, and its answer (one chosen item,
// or none when cancelled) reaches the caller on a later turn of the main queue. Every panel opened is
// recorded with its options.
class OpenPanels {
public:
    struct Options {
        std::string title;
        std::string prompt;
        std::string message;
        std::vector<std::string> allowedContentTypes; // e.g. "com.apple.application-bundle"
        bool allowsMultipleSelection = false;
        bool canChooseDirectories = false;
        std::filesystem::path directory; // where the panel starts
        bool operator==(const Options&) const = default;
    };
    struct Request {
        Options options;
        int sheetWindow = 0; // the window the panel was a sheet on; 0 when it stood on its own
        bool operator==(const Request&) const = default;
    };
    using Completion = std::function<void(std::optional<std::filesystem::path>)>;

    // The item the panels opened from now on end with; none (the default) cancels them.
    void script(std::optional<std::filesystem::path> chosen);
    std::vector<Request> requests() const;

    // The application's side. Main thread.
    void begin(Options options, const std::shared_ptr<Window>& sheetOn, Completion completion);

private:
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> chosen_;
    std::vector<Request> requests_;
};

} // namespace marlet::platform
