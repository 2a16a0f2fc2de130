#include "wordforms/MappedAutomaton.hpp"

#include <system_error>

namespace marlet::fst {

std::variant<MappedAutomaton, MappedAutomaton::Failure> MappedAutomaton::open(const char* path, Kind kind) {
    auto mapped = MappedFile::open(path);
    if (auto* failure = std::get_if<MappedFile::Failure>(&mapped)) {
        Stage stage = failure->stage == MappedFile::Stage::open ? Stage::open : Stage::map;
        return Failure{stage, std::generic_category().message(failure->error)};
    }
    auto& file = std::get<MappedFile>(mapped);
    auto checked = Automaton::validate(file.bytes(), kind);
    if (auto* defect = std::get_if<Defect>(&checked)) {
        return Failure{Stage::validate, std::string(describe(*defect))};
    }
    return MappedAutomaton(std::move(file), std::get<Automaton>(checked));
}

} // namespace marlet::fst
