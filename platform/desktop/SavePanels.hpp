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

// The stand-in desktop's save panels and what the person answers in them, as a test scripts it. A
// panel is not modal: it opens as a sheet on a window or on its own, and its answer reaches the
// caller on a later turn of the main queue. Every panel opened is recorded with its options.
class SavePanels {
public:
    enum class Answer {
        ok,            // the person picks the scripted file
        cancel,        // the person cancels
        okWithoutPath, // the panel ends with OK but gives no file
    };
    struct Options {
        std::string suggestedName;
        std::vector<std::string> allowedContentTypes;
        bool operator==(const Options&) const = default;
    };
    struct Request {
        Options options;
        int sheetWindow = 0; // the window the panel was a sheet on; 0 when it stood on its own
        bool operator==(const Request&) const = default;
    };
    using Completion = std::function<void(std::optional<std::filesystem::path>)>;

    // How the panels opened from now on end; `path` for `Answer::ok`. Until scripted, they are cancelled.
    void script(Answer answer, std::filesystem::path path = {});
    std::vector<Request> requests() const;

    // The application's side. Main thread.
    void begin(Options options, const std::shared_ptr<Window>& sheetOn, Completion completion);

private:
    mutable std::mutex mutex_;
    Answer answer_ = Answer::cancel;
    std::filesystem::path path_;
    std::vector<Request> requests_;
};

} // namespace marlet::platform
