#include "layout/RuForms.hpp"

#include "common/DeveloperRoot.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"
#include "wordforms/marlet_fst.h"

#include <string>

namespace marlet {
namespace {

RuForms::Store& formsStore() {
    return platform::Platform::current().shared<RuForms::Store>();
}

} // namespace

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
    if (auto checkout = DeveloperRoot::repositoryAppending("layout/models/ru_forms.fst");
        checkout && platform::Files::exists(*checkout)) {
        path = *checkout;
    }
    if (path.empty() || !platform::Files::exists(path)) {
        Log::write("wordforms: no file (" + path.string() +
                   ") — lexicon protection on the previous dictionaries");
        return;
    }
    handle_ = marlet_fst_open(path.c_str());
    if (handle_ == nullptr) {
        Log::write("wordforms: automaton did not open (" + path.string() + ")");
        return;
    }
    Log::write("wordforms: " + std::to_string(marlet_fst_len(handle_)) + " forms from " +
               path.filename().string());
}

void RuForms::open() {
    formsStore().handle();
}

bool RuForms::isOpen() {
    return formsStore().handle() != nullptr;
}

std::uint64_t RuForms::count() {
    return marlet_fst_len(formsStore().handle());
}

bool RuForms::contains(std::string_view word) {
    const marlet_fst* handle = formsStore().handle();
    return !word.empty() && marlet_fst_contains(handle, word.data(), word.size());
}

} // namespace marlet
