#include "delivery/DictationRemainder.hpp"

#include "accessibility/AXText.hpp"
#include "common/DictationHistoryNotification.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "delivery/NativeLiveTypingAudit.hpp"
#include "delivery/NativeLiveTypingEdit.hpp"
#include "delivery/NativeLiveTypingFieldChecks.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "delivery/Paste.hpp"
#include "delivery/ReturnOfferPlate.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace marlet::DictationRemainder {
namespace {

using platform::Text;

struct Store {
    std::mutex mutex;
    std::map<std::string, Record> records;
    std::vector<std::string> order; // oldest first
};

Store& store() {
    return platform::Platform::current().shared<Store>();
}

bool enabled() {
    const auto value = platform::Defaults::standard().object(enabledKey);
    return !value || value->type() != platform::Defaults::Value::Type::boolean ||
           value->asBool().value_or(true);
}

std::string count(std::string_view text) {
    return std::to_string(Text::graphemeCount(text));
}

// The menus and the plate are the main thread's: what they must hear is sent there.
void onMain(std::function<void()> job) {
    if (platform::Thread::isMainThread()) {
        job();
    } else {
        platform::DispatchQueue::main().async(std::move(job));
    }
}

void postChange() {
    onMain([] { platform::NotificationCenter::defaultCenter().post(dictationHistoryDidChangeNotification); });
}

void closeOfferFor(const std::string& text, ReturnOfferPlate::Close reason) {
    onMain([text, reason] { ReturnOfferPlate::shared().closeOffer(reason, text); });
}

void closeStalePlateOffer() {
    auto& plate = ReturnOfferPlate::shared();
    if (plate.offer() && (!enabled() || !lookup(plate.offer()->transcript))) {
        plate.close(ReturnOfferPlate::Close::gone);
    }
}

// The first `n` characters of a text.
std::string firstCharacters(const std::vector<std::string>& characters, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < std::min(n, characters.size()); ++i) {
        out += characters[i];
    }
    return out;
}

std::string lastCharacters(const std::vector<std::string>& characters, std::size_t n) {
    std::string out;
    for (std::size_t i = characters.size() - std::min(n, characters.size()); i < characters.size(); ++i) {
        out += characters[i];
    }
    return out;
}

} // namespace

std::optional<std::int64_t> Record::prefixBeforeCaret(const Record& record, const FieldSnapshot& snapshot,
                                                      std::int64_t* steps) {
    if (record.seamOpen || !record.seen) {
        return std::nullopt;
    }
    const std::u16string delivered = Text::toUtf16(record.inField);
    const auto all = static_cast<std::int64_t>(Text::graphemeCount(record.inField));
    const auto seen = *record.seen;
    return Paste::locateTextInField(
        record.inField, snapshot, steps,
        [&](std::int64_t characters, std::int64_t units, std::u16string_view after) {
            if (characters < seen || characters >= all) {
                return false;
            }
            // The caret only stands inside an intact delivery when the rest of it follows.
            const std::u16string_view remaining =
                std::u16string_view(delivered).substr(static_cast<std::size_t>(units));
            return after.size() < remaining.size() || after.substr(0, remaining.size()) != remaining;
        });
}

void record(const std::string& text, const std::string& inField, const std::string& rest, bool seamOpen,
            std::optional<std::int64_t> seen, const std::vector<std::string>& history) {
    if (history.empty() || std::ranges::find(history, text) == history.end() || inField.empty() ||
        rest.empty()) {
        return;
    }
    const auto delivered = static_cast<std::int64_t>(Text::graphemeCount(inField));
    if (seen && *seen >= delivered) {
        seen.reset();
    }
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        std::erase(s.order, text);
        s.records[text] = Record{inField, rest, seamOpen, seen};
        s.order.push_back(text);
        while (s.order.size() > maxRecords) {
            s.records.erase(s.order.front());
            s.order.erase(s.order.begin());
        }
    }
    Log::write(
        "Dictation remainder: " + count(inField) + " characters reached the field, " + count(rest) +
        " are left for a manual insertion" +
        (seen ? "; the field was last seen holding " + std::to_string(*seen) + " of them" : std::string()));
    postChange();
}

void update(const std::string& text, Record updated) {
    if (updated.inField.empty() || updated.rest.empty()) {
        return;
    }
    if (updated.seen && *updated.seen >= static_cast<std::int64_t>(Text::graphemeCount(updated.inField))) {
        updated.seen.reset();
    }
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        const auto found = s.records.find(text);
        if (found == s.records.end() || found->second == updated) {
            return;
        }
        found->second = std::move(updated);
    }
    postChange();
}

void forget(const std::string& text) {
    bool removed = false;
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        removed = s.records.erase(text) > 0;
        std::erase(s.order, text);
    }
    if (removed) {
        postChange();
    }
    closeOfferFor(text, ReturnOfferPlate::Close::deliveredElsewhere);
}

void pruneToHistory(const std::vector<std::string>& history, const std::optional<std::string>& recorded) {
    std::set<std::string, std::less<>> keep(history.begin(), history.end());
    if (recorded) {
        keep.erase(*recorded);
    }
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        std::erase_if(s.order, [&](const std::string& text) { return !keep.contains(text); });
        std::erase_if(s.records, [&](const auto& entry) { return !keep.contains(entry.first); });
    }
    onMain(closeStalePlateOffer);
}

std::optional<Record> lookup(const std::string& text) {
    if (!enabled()) {
        return std::nullopt;
    }
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.records.find(text);
    return it == s.records.end() ? std::nullopt : std::optional(it->second);
}

int recordCount() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.records.size());
}

std::optional<std::string> rest(const std::string& text) {
    const auto found = lookup(text);
    return found ? std::optional(found->rest) : std::nullopt;
}

std::string restActionText() {
    return Localization::string(
        "quick.insertLast.rest",
        "Вставить недостающую часть надиктовки. Если начала нет перед курсором, вставится весь текст");
}

void noteInsertedFromMenu(const std::string& text) {
    closeOfferFor(text, ReturnOfferPlate::Close::insertedFromMenu);
    onMain([text] {
        NativeLiveTypingReceipt::noteMenuInsertion();
        if (lookup(text)) {
            NativeLiveTypingReceipt::stopReturnsForMenuInsertion(text);
        }
    });
}

Reader focusedFieldReader() {
    return [] {
        const auto element = AXText::focusedElement({"Marlet/DictationRemainder", "focusedField()", 0});
        return element ? FieldSnapshot::read(*element) : std::nullopt;
    };
}

Plan plan(const std::optional<Record>& record, const std::optional<FieldSnapshot>& snapshot) {
    if (!record) {
        return Plan::whole("the dictation was not delivered in part");
    }
    if (Text::trimmed(std::string_view(record->rest)).empty()) {
        return Plan::whole("nothing but whitespace is left to add");
    }
    if (!snapshot) {
        return Plan::whole("the focused field cannot be read");
    }
    if (!snapshot->selStart) {
        return Plan::whole("the field reports no caret");
    }
    if (snapshot->selLength != 0) {
        return Plan::whole("text is selected in the field");
    }
    if (NativeLiveTypingFieldChecks::textBeforeCaret(record->inField, *snapshot)) {
        if (!record->seamOpen) {
            return Plan::remainder(record->rest, 0);
        }
        const auto characters = Text::graphemes(record->rest);
        switch (NativeLiveTypingEdit::seam(characters.front(), snapshot)) {
        case NativeLiveTypingEdit::Seam::asIs:
            break;
        case NativeLiveTypingEdit::Seam::dropSpace:
            return Plan::remainder(record->rest.substr(characters.front().size()), 0);
        case NativeLiveTypingEdit::Seam::addSpace:
            return Plan::remainder(" " + record->rest, 0);
        }
        return Plan::remainder(record->rest, 0);
    }
    if (static_cast<std::int64_t>(Text::utf16Length(record->inField)) <
        NativeLiveTypingAudit::minimumTypedUTF16) {
        return Plan::whole("the delivered part is too short to recognize the field by");
    }
    const auto delivered = static_cast<std::int64_t>(Text::graphemeCount(record->inField));
    const std::string notBefore = "the delivered part is not right before the caret";
    if (record->seamOpen || !record->seen || *record->seen >= delivered) {
        return Plan::whole(notBefore);
    }
    const auto k = Record::prefixBeforeCaret(*record, *snapshot);
    if (!k) {
        return Plan::whole(notBefore);
    }
    const auto characters = Text::graphemes(record->inField);
    return Plan::remainder(lastCharacters(characters, characters.size() - static_cast<std::size_t>(*k)) +
                               record->rest,
                           delivered - *k);
}

std::string textForMenuInsertion(const std::string& text, const Reader& reader) {
    const auto found = lookup(text);
    if (!found) {
        return text;
    }
    const Plan chosen = plan(found, reader());
    if (chosen.kind == Plan::Kind::whole) {
        Log::write("Dictation remainder: inserting the whole text (" + chosen.reason + ")");
        return text;
    }
    const auto delivered = static_cast<std::int64_t>(Text::graphemeCount(found->inField));
    const std::string where = chosen.missing == 0 ? "the delivered part is right before the caret"
                                                  : std::to_string(delivered - chosen.missing) + " of the " +
                                                        std::to_string(delivered) +
                                                        " typed characters are right before the caret";
    Log::write("Dictation remainder: " + where + "; inserting the missing " + count(chosen.text) +
               " characters instead of all " + count(text));
    return chosen.text;
}

std::optional<std::string> textForPlateInsertion(const std::string& text, const Reader& reader) {
    const auto found = lookup(text);
    if (!found) {
        Log::write("Dictation remainder: the plate's dictation has no remainder any more; nothing inserted");
        return std::nullopt;
    }
    const auto snapshot = reader();
    const Plan chosen = plan(found, snapshot);
    if (chosen.kind == Plan::Kind::remainder) {
        Log::write("Dictation remainder: the plate inserts the missing " + count(chosen.text) +
                   " characters instead of all " + count(text));
        return chosen.text;
    }
    if (snapshot && !fieldHoldsPart(found->inField, text, snapshot->value)) {
        Log::write("Dictation remainder: the plate inserts the whole text (" + chosen.reason +
                   "; none of it is in the field)");
        return text;
    }
    Log::write("Dictation remainder: the plate inserts nothing (" + chosen.reason + ", and the field " +
               (snapshot ? "holds our text" : "cannot be read") + "); the text stays in the menu");
    return std::nullopt;
}

bool fieldHoldsPart(std::string_view inField, std::string_view text, std::string_view value) {
    const auto probes = {
        lastCharacters(Text::graphemes(inField), static_cast<std::size_t>(NativeLiveTypingAudit::tailUTF16)),
        firstCharacters(Text::graphemes(text),
                        static_cast<std::size_t>(NativeLiveTypingAudit::minimumTypedUTF16))};
    const std::string field = Text::nfc(value);
    return std::ranges::any_of(probes, [&](const std::string& probe) {
        const auto trimmed = probe.find_first_not_of(" \t");
        return trimmed != std::string::npos && field.find(Text::nfc(probe)) != std::string::npos;
    });
}

} // namespace marlet::DictationRemainder
