#pragma once

#include "wordforms/Automaton.hpp"
#include "wordforms/MappedFile.hpp"

#include <string>
#include <variant>

namespace marlet::fst {

// An automaton file mapped whole and validated: the one way the library opens its files.
class MappedAutomaton {
public:
    enum class Stage { open, map, validate };
    struct Failure {
        Stage stage;
        std::string text; // the system's error text, or the automaton's defect
    };

    static std::variant<MappedAutomaton, Failure> open(const char* path, Kind kind);

    const Automaton& automaton() const { return automaton_; }

private:
    MappedAutomaton(MappedFile file, Automaton automaton) : file_(std::move(file)), automaton_(automaton) {}

    MappedFile file_;
    Automaton automaton_; // views file_'s mapping, which does not move with it
};

} // namespace marlet::fst
