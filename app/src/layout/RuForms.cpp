#include "layout/RuForms.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"
#include "wordforms/marlet_fst.h"

#include <iostream>

namespace marlet {
namespace {

// The app log (shell's Log.write) is not in this build yet; its lines go to standard error.
void writeAppLog(const std::string& line) {
    std::cerr << line << '\n';
}

RuForms::Store& store() {
    return platform::Platform::current().shared<RuForms::Store>();
}

} // namespace

RuForms::Store::Store(LogLine log) : log_(log ? std::move(log) : LogLine(writeAppLog)) {}

RuForms::Store::~Store() {
    marlet_fst_close(handle_);
}

const marlet_fst* RuForms::Store::handle() {
    std::call_once(opened_, [this] { openOnce(); });
    return handle_;
}

void RuForms::Store::openOnce() {
    std::filesystem::path resources = platform::Bundle::main().resourcesPath();
    std::filesystem::path path = resources.empty() ? resources : resources / "layout-models" / "ru_forms.fst";
    if (path.empty() || !platform::Files::exists(path)) {
        log_("wordforms: no file (" + path.string() + ") — lexicon protection on the previous dictionaries");
        return;
    }
    handle_ = marlet_fst_open(path.c_str());
    if (handle_ == nullptr) {
        log_("wordforms: automaton did not open (" + path.string() + ")");
        return;
    }
    log_("wordforms: " + std::to_string(marlet_fst_len(handle_)) + " forms from " + path.filename().string());
}

void RuForms::open() {
    store().handle();
}

bool RuForms::isOpen() {
    return store().handle() != nullptr;
}

std::uint64_t RuForms::count() {
    return marlet_fst_len(store().handle());
}

bool RuForms::contains(std::string_view word) {
    const marlet_fst* handle = store().handle();
    return !word.empty() && marlet_fst_contains(handle, word.data(), word.size());
}

} // namespace marlet
