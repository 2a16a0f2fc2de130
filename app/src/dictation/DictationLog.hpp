#pragma once

#include <functional>
#include <mutex>
#include <string_view>

namespace marlet {

// The one place this area writes log lines. The lines go to the app log once the shell's `Log` is
// part of the build; until then to standard error. A test may take the lines instead; the choice
// lives with the platform, so it ends with the test.
class DictationLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    static void write(std::string_view line);
    static void redirect(Sink sink);

private:
    static DictationLog& shared();

    std::mutex lock_;
    Sink sink_;
};

} // namespace marlet
