/*
 * Keeps a locked list of keyboard sources, filled from a static table, with the ids of the
 * selected source and of the ASCII-capable layout selected last. A selection is checked and
 * numbered in select and takes effect in arrive, at once on the calling thread or later on the
 * system queue. Change notifications are posted after the lock is released, so an observer that
 * runs inside the post can call back in. Entries are replaced or switched on and off but not
 * erased, which is why lookups of the current id go unchecked.
 */
#include "platform/desktop/InputSources.hpp"

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::platform {

namespace {

// The table is held as a function pointer, so setting up the array calls none of the layout
// functions; the constructor does that.
struct InstalledLayout {
    std::string_view id;
    std::string_view name;
    std::string_view language;
    const KeyLayoutTable& (*table)();
    bool enabled;
};

// U.S. and ABC type the same keys.
const InstalledLayout installedLayouts[] = {
    {InputSources::usID, "U.S.", "en", layouts::usMac, true},
    {InputSources::abcID, "ABC", "en", layouts::usMac, false},
    {InputSources::usInternationalPCID, "U.S. International – PC", "en", layouts::usInternationalPC, false},
    {InputSources::russianID, "Russian", "ru", layouts::ruMac, true},
    {InputSources::russianPCID, "Russian – PC", "ru", layouts::ruPC, false},
    {InputSources::ukrainianID, "Ukrainian", "uk", layouts::ukrainianMac, false},
    {InputSources::ukrainianPCID, "Ukrainian – PC", "uk", layouts::ukrainianPC, false},
    {InputSources::greekID, "Greek", "el", layouts::greek, false},
    {InputSources::greekPolytonicID, "Greek Polytonic", "el", layouts::greekPolytonic, false},
    {InputSources::arabicID, "Arabic", "ar", layouts::arabicMac, false},
    {InputSources::frenchID, "French", "fr", layouts::frenchMac, false},
    {InputSources::dvorakID, "Dvorak", "en", layouts::dvorakMac, false},
};

// The null test has to come before the dereference, as a source may carry no layout.
bool isASCIICapableLayout(const InputSource& source) {
    return source.type == InputSourceType::keyboardLayout && source.layout && source.layout->isASCIICapable();
}

} // namespace

InputSources::InputSources(DispatchQueue& systemQueue) : systemQueue_(systemQueue) {
    for (const InstalledLayout& layout : installedLayouts) {
        install(InputSource{std::string(layout.id),
                            std::string(layout.name),
                            InputSourceType::keyboardLayout,
                            {std::string(layout.language)},
                            true,
                            true,
                            std::make_shared<const KeyLayout>(layout.table())},
                layout.enabled);
    }
    // Both ids must name an installed entry: currentKeyboardSource and currentKeyLayout
    // dereference find(current_) without a check.
    current_ = usID;
    asciiCapable_ = usID;
}

// Built once, on the first call, so the returned reference stays valid across calls.
const std::map<std::string, std::string, std::less<>>& InputSources::englishLayoutNames() {
    static const std::map<std::string, std::string, std::less<>> names = [] {
        std::map<std::string, std::string, std::less<>> out;
        for (const InstalledLayout& layout : installedLayouts) {
            // The key is what follows the last dot: "com.apple.keylayout.Ukrainian-PC" gives
            // "Ukrainian-PC".
            out.emplace(layout.id.substr(layout.id.rfind('.') + 1), layout.name);
        }
        return out;
    }();
    return names;
}

// The caller holds mutex_. The pointer leads into entries_, where an install that appends can move
// everything, so it must not be kept past the lock.
InputSources::Entry* InputSources::find(std::string_view id) {
    for (auto& entry : entries_) {
        if (entry.source.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

const InputSources::Entry* InputSources::find(std::string_view id) const {
    return const_cast<InputSources*>(this)->find(id);
}

std::vector<InputSource> InputSources::list(bool includeAllInstalled) const {
    std::lock_guard lock(mutex_);
    std::vector<InputSource> out;
    for (const auto& entry : entries_) {
        if (includeAllInstalled || entry.enabled) {
            out.push_back(entry.source);
        }
    }
    return out;
}

// The answer is a copy made under the lock, so later changes to the entry do not reach it.
std::optional<InputSource> InputSources::source(std::string_view id) const {
    std::lock_guard lock(mutex_);
    const Entry* entry = find(id);
    return entry ? std::optional(entry->source) : std::nullopt;
}

InputSource InputSources::currentKeyboardSource() const {
    std::lock_guard lock(mutex_);
    return find(current_)->source;
}

std::shared_ptr<const KeyLayout> InputSources::currentKeyLayout() const {
    std::lock_guard lock(mutex_);
    return find(current_)->source.layout;
}

// Each candidate must also be enabled, because disable leaves current_ and asciiCapable_ as they
// are.
InputSource InputSources::currentASCIICapableKeyboardLayout() const {
    std::lock_guard lock(mutex_);
    for (std::string_view id : {std::string_view(current_), std::string_view(asciiCapable_)}) {
        const Entry* entry = find(id);
        if (entry && entry->enabled && isASCIICapableLayout(entry->source)) {
            return entry->source;
        }
    }
    for (const Entry& entry : entries_) {
        if (entry.enabled && isASCIICapableLayout(entry.source)) {
            return entry.source;
        }
    }
    // The last resort ignores the enabled flag, so there is an answer even with every source
    // disabled.
    return find(usID)->source;
}

// A request is recorded before it is checked, so unknown and refused ones show up in selections()
// too. The answer noError means accepted; with a delay the source has not changed yet.
int InputSources::select(std::string_view id) {
    std::uint64_t generation;
    double delay;
    {
        std::lock_guard lock(mutex_);
        selections_.emplace_back(id);
        const Entry* entry = find(id);
        if (!entry || !entry->enabled || !entry->source.selectCapable) {
            return paramError;
        }
        if (refusal_) {
            return *refusal_;
        }
        // Only an accepted request takes a number, so a refused one does not cancel a selection on
        // its way. With requests 1 and 2 both delayed, the arrival of 1 finds generation_ at 2 and
        // gives up.
        generation = ++generation_;
        delay = arrivalDelay_;
    }
    // This runs outside the block above because arrive takes the same non-recursive mutex.
    if (delay <= 0) {
        arrive(std::string(id), generation);
    } else {
        // The id is copied into the closure, as the caller's view may be gone by then. The closure
        // holds a bare this, so the object has to outlive it.
        systemQueue_.asyncAfter(delay, [this, id = std::string(id), generation] { arrive(id, generation); });
    }
    return noError;
}

// Asking for the source already selected posts nothing, yet its new number still cancels another
// selection on its way.
void InputSources::arrive(const std::string& id, std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        // A later selection wins over one still on its way.
        if (generation != generation_ || current_ == id) {
            return;
        }
        current_ = id;
        if (isASCIICapableLayout(find(id)->source)) {
            asciiCapable_ = id;
        }
    }
    center_.post(selectedSourceChanged, this);
}

int InputSources::enable(std::string_view id) {
    {
        std::lock_guard lock(mutex_);
        Entry* entry = find(id);
        if (!entry || !entry->source.enableCapable) {
            return paramError;
        }
        if (entry->enabled) {
            return noError;
        }
        entry->enabled = true;
    }
    center_.post(enabledSourcesChanged, this);
    return noError;
}

// Disabling the selected source does not move the selection. Only a real change posts the
// notification; disabling twice posts once.
int InputSources::disable(std::string_view id) {
    {
        std::lock_guard lock(mutex_);
        Entry* entry = find(id);
        if (!entry) {
            return paramError;
        }
        if (!entry->enabled) {
            return noError;
        }
        entry->enabled = false;
    }
    center_.post(enabledSourcesChanged, this);
    return noError;
}

std::vector<InputSources::PreferenceEntry> InputSources::selectedInPreferences() const {
    std::lock_guard lock(mutex_);
    const Entry* entry = find(current_);
    if (entry->source.type != InputSourceType::keyboardLayout) {
        return {};
    }
    // An id without a dot is used whole, since npos + 1 wraps to 0.
    std::string name = current_.substr(current_.rfind('.') + 1);
    return {PreferenceEntry{"Keyboard Layout", name}};
}

// A source with a known id is replaced in its old position, which keeps the list order. No
// notification is posted.
void InputSources::install(InputSource source, bool enabled) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(source.id);
    if (entry) {
        entry->source = std::move(source);
        entry->enabled = enabled;
    } else {
        entries_.push_back(Entry{std::move(source), enabled});
    }
}

// Selections already on their way keep the delay they were queued with.
void InputSources::setArrivalDelay(double seconds) {
    std::lock_guard lock(mutex_);
    arrivalDelay_ = seconds;
}

// The refusal is looked at after the checks in select, so an unknown or disabled id still answers
// paramError.
void InputSources::refuseSelections(std::optional<int> status) {
    std::lock_guard lock(mutex_);
    refusal_ = status;
}

std::vector<std::string> InputSources::selections() const {
    std::lock_guard lock(mutex_);
    return selections_;
}

} // namespace marlet::platform
