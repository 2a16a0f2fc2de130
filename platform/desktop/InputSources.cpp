#include "platform/desktop/InputSources.hpp"

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::platform {

InputSources::InputSources(DispatchQueue& systemQueue) : systemQueue_(systemQueue) {
    auto us = std::make_shared<const KeyLayout>(layouts::usMac());
    auto russian = std::make_shared<const KeyLayout>(layouts::ruMac());
    install(InputSource{std::string(usID), "U.S.", InputSourceType::keyboardLayout, {"en"}, true, true, us},
            true);
    install(InputSource{std::string(abcID), "ABC", InputSourceType::keyboardLayout, {"en"}, true, true, us},
            false);
    install(
        InputSource{
            std::string(russianID), "Russian", InputSourceType::keyboardLayout, {"ru"}, true, true, russian},
        true);
    current_ = usID;
}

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
        generation = ++generation_;
        delay = arrivalDelay_;
    }
    if (delay <= 0) {
        arrive(std::string(id), generation);
    } else {
        systemQueue_.asyncAfter(delay, [this, id = std::string(id), generation] { arrive(id, generation); });
    }
    return noError;
}

void InputSources::arrive(const std::string& id, std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        // A later selection wins over one still on its way.
        if (generation != generation_ || current_ == id) {
            return;
        }
        current_ = id;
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
    std::string name = current_.substr(current_.rfind('.') + 1);
    return {PreferenceEntry{"Keyboard Layout", name}};
}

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

void InputSources::setArrivalDelay(double seconds) {
    std::lock_guard lock(mutex_);
    arrivalDelay_ = seconds;
}

void InputSources::refuseSelections(std::optional<int> status) {
    std::lock_guard lock(mutex_);
    refusal_ = status;
}

std::vector<std::string> InputSources::selections() const {
    std::lock_guard lock(mutex_);
    return selections_;
}

} // namespace marlet::platform
