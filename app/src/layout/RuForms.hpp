#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

struct marlet_fst;

namespace marlet {

// The app's single access point to the Russian word forms: the automaton "ru_forms.fst" among the
// bundle's layout models, opened on the first call from any thread and kept for the life of the
// process. A missing or refused file leaves it closed for good: every word is unknown.
class RuForms {
public:
    RuForms() = delete;

    // Runs the one-time opening unless it has run.
    static void open();
    static bool isOpen();
    // The number of word forms; 0 while closed.
    static std::uint64_t count();
    // Whether the automaton holds the word as given: it folds case itself and tells е from ё.
    static bool contains(std::string_view word);

    // The process-wide value behind the operations: the automaton handle, settled once. After
    // that it is only read, so lookups take no lock.
    class Store {
    public:
        Store() = default;
        ~Store();
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;

        const marlet_fst* handle();

    private:
        void openOnce();

        std::once_flag opened_;
        marlet_fst* handle_ = nullptr;
    };
};

} // namespace marlet
