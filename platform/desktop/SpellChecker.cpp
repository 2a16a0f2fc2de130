/*
 * Answers spelling questions by writing one request line to a child process and reading one answer
 * line back. checkSpelling and guesses hold the mutex for the whole exchange, so questions from
 * several threads go out one after another and each reads its own answer. ask starts the child
 * when there is none and replaces it when an exchange fails. Failures reach the caller as an empty
 * result, and the first one is printed.
 */
#include "platform/desktop/SpellChecker.hpp"

#include "platform/desktop/spelling/SpellServiceProtocol.hpp"
#include "platform/foundation/LineReader.hpp"
#include "platform/foundation/Process.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace marlet::platform {

// The service answers at once, as a library call would, so waiting for it keeps this thread busy for
// a test's idle wait.
struct SpellChecker::Service {
    explicit Service(Process::Launched launched)
        : process(std::move(launched.process)), requests(std::move(launched.input)),
          answers(std::move(launched.output), SpellServiceProtocol::maxLineBytes, LineReader::LastLine::dropped,
                  FileHandle::Waiting::busy) {}
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    // Without its input the service ends by itself; the signal is for one stuck in a dictionary.
    ~Service() {
        requests.close();
        process->terminate();
    }

    std::shared_ptr<Process> process;
    FileHandle requests;
    LineReader answers;
};

SpellChecker::SpellChecker(std::string dictionaryFolder, std::string servicePath)
    : folder_(std::move(dictionaryFolder)), servicePath_(std::move(servicePath)) {}

// Defined here because the unique_ptr needs the complete Service type to destroy it.
SpellChecker::~SpellChecker() = default;

std::string SpellChecker::defaultServicePath() {
    return MARLET_SPELL_SERVICE_PATH;
}

std::vector<std::string> SpellChecker::availableLanguages() const {
    std::vector<std::string> out;
    std::error_code error;
    // A folder that cannot be opened sets the error code and yields no entries, so the list comes
    // back empty instead of an exception being thrown.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        // A language needs both of its files: en_US.dic beside en_US.aff gives "en_US", while
        // en_US.dic alone is skipped.
        if (entry.path().extension() == ".dic" &&
            std::filesystem::exists(std::filesystem::path(entry.path()).replace_extension(".aff"))) {
            out.push_back(entry.path().stem().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

SpellChecker::Range SpellChecker::checkSpelling(std::string_view text, std::int64_t start,
                                                std::string_view language, bool wrap) {
    std::lock_guard lock(mutex_);
    const auto line = ask(SpellServiceProtocol::checkRequest(text, start, language, wrap));
    if (!line) {
        return Range{};
    }
    auto range = SpellServiceProtocol::readRange(*line);
    if (!range) {
        // An answer that cannot be read is reported but the service is kept; ask replaces it for a
        // failed write or read, not for odd content.
        report(range.error());
        return Range{};
    }
    return *range;
}

std::vector<std::string> SpellChecker::guesses(std::string_view text, Range range,
                                               std::string_view language) {
    // A checkSpelling result that found nothing can be passed straight in; it costs no request.
    if (range.location == notFound) {
        return {};
    }
    std::lock_guard lock(mutex_);
    const auto line = ask(SpellServiceProtocol::guessesRequest(text, range, language));
    if (!line) {
        return {};
    }
    auto guesses = SpellServiceProtocol::readGuesses(*line);
    if (!guesses) {
        report(guesses.error());
        return {};
    }
    return std::move(*guesses);
}

std::optional<pid_t> SpellChecker::serviceProcess() const {
    std::lock_guard lock(mutex_);
    // A service that has died stays in service_ until the next question notices, so its process is
    // asked as well.
    if (!service_ || !service_->process->isRunning()) {
        return std::nullopt;
    }
    return service_->process->processIdentifier();
}

std::optional<std::string> SpellChecker::ask(const std::string& request) {
    // A service that died since the last question gets one new start for this one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A failed start ends the question at once, without a second attempt; startService has
        // already reported it.
        if (!service_ && !startService()) {
            return std::nullopt;
        }
        if (service_->requests.write(request + "\n", FileHandle::Waiting::busy)) {
            auto line = service_->answers.next();
            // Both the read result and the line inside it must be present; either one missing
            // counts as a failed exchange.
            if (line && *line) {
                return std::move(**line);
            }
        }
        // Dropping the service closes its input and terminates it, and leaves service_ empty so
        // that the next pass, or the next question, starts a new one.
        service_.reset();
    }
    report("the spelling service ended twice on one question");
    return std::nullopt;
}

bool SpellChecker::startService() {
    Process::Options options;
    options.executable = servicePath_;
    options.arguments = {folder_};
    options.standardInput = Process::Stdio::pipe();
    options.standardOutput = Process::Stdio::pipe();
    options.standardError = Process::Stdio::inherit();
    auto launched = Process::launch(options);
    if (!launched) {
        report("the spelling service " + servicePath_ + " did not start: " + launched.error().message());
        return false;
    }
    service_ = std::make_unique<Service>(std::move(*launched));
    return true;
}

void SpellChecker::report(const std::string& what) {
    // Called with mutex_ held, so the flag needs no lock of its own. It is not reset, so a later
    // failure of another kind stays silent too.
    if (!reported_) {
        reported_ = true;
        std::fprintf(stderr, "spelling: %s\n", what.c_str());
    }
}

} // namespace marlet::platform
