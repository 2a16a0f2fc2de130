#pragma once

#include "platform/foundation/FileHandle.hpp"
#include "platform/foundation/LineReader.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/ManualClock.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::testing {

// A body that a child of the test runs, which the test outlives should the body wait for good (a
// write to a FIFO nobody reads). The child is the test program started afresh (thisTestAfresh), never
// a fork of the test's threaded process: a lock another thread held at a fork (the log's, malloc's)
// would hold the child for good, and read as a wait of the body's. It runs the body on a fresh
// platform, in the test's environment (its home and temporary folders) with the test's main bundle,
// and exits with what the body returns.
using ChildBody = std::function<int(const std::vector<std::string>& arguments)>;

// Whether the child makes the body its platform, or the body makes one itself (after what needs
// the child's one thread, as a mount namespace does).
enum class ChildPlatform { made, byTheBody };

// Names a body before the tests run, as `const bool registered = registerChildBody(...)` at
// namespace scope; a name is given once.
bool registerChildBody(const std::string& name, ChildBody body, ChildPlatform platform = ChildPlatform::made);

// In a body that makes its platform: the test's main bundle as the platform's.
void useTestsBundle();

// Whether the body runs through, or takes steps one at a time as the test asks (a copy of the app
// that lives on beside the test's other copies between their steps).
enum class ChildSteps { none, asked };

// One child running a registered body; killed with its group should it still run when this goes.
class ChildThatMayWait {
public:
    ChildThatMayWait(const std::string& body, const std::vector<std::string>& arguments = {},
                     ChildSteps steps = ChildSteps::none);
    ~ChildThatMayWait();
    ChildThatMayWait(const ChildThatMayWait&) = delete;
    ChildThatMayWait& operator=(const ChildThatMayWait&) = delete;

    // How the child ended by itself; none when it still ran after `realSeconds` (it is killed then),
    // or could not start. The default bounds a broken test, not a timing under test.
    std::optional<platform::Process::Termination>
    waitForEnd(double realSeconds = platform::ManualClock::workCeilingSeconds);

    // With asked steps: gives the body `step` and waits for its answer; none when the child ended or
    // gave none within `realSeconds`.
    std::optional<std::string> ask(const std::string& step,
                                   double realSeconds = platform::ManualClock::workCeilingSeconds);
    // With asked steps: the body is given no more of them, and its `nextStep` gives none.
    void endSteps();

private:
    std::shared_ptr<platform::Process> process_;
    platform::FileHandle steps_;
    std::unique_ptr<platform::LineReader> answers_;
};

// In a body started with asked steps: the next step the test gives, waiting for it; none once the test
// gives no more. Each is answered with `answerStep`.
std::optional<std::string> nextStep();
void answerStep(const std::string& answer);

// Starts the body in a child and waits for its end, as `waitForEnd` does.
std::optional<platform::Process::Termination>
endOfChild(const std::string& body, const std::vector<std::string>& arguments = {},
           double realSeconds = platform::ManualClock::workCeilingSeconds);
// Whether the child ended by itself with exit status `status`.
bool exitedWith(const std::optional<platform::Process::Termination>& end, int status);

} // namespace marlet::testing
