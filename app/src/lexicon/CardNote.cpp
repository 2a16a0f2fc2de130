/*
 * Hands a note to the poster kept in the current platform's shared state, together with its brief
 * flag, or writes the resolved text to the log when no poster is set.
 */
#include "lexicon/CardNote.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet::CardNote {
namespace {

struct CardNotePoster {
    Poster post;
};

Poster& poster() {
    return platform::Platform::current().shared<CardNotePoster>().post;
}

} // namespace

void show(const InterfaceText& text, bool brief) {
    if (const Poster& post = poster()) {
        post(text, brief);
        return;
    }
    Log::write("polish/card: note" + std::string(brief ? " (brief)" : "") + ": " + text.resolved());
}

void setPoster(Poster poster) {
    CardNote::poster() = std::move(poster);
}

} // namespace marlet::CardNote
