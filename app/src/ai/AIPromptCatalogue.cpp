/*
 * Finds the prompt catalogue, parses it into an AIPromptText, and converts AIOperation values to
 * and from their snake-case names. shared() runs load() once per platform; load() goes through
 * readCatalogue(), which picks a path, reads the bytes, parses them and hands the JSON to
 * decode(). Decoding walks nested CatalogueRecord objects that share one failure flag, so the code
 * reads straight through and tests the flag once at the end. The result is all or nothing: one
 * absent or mistyped field yields no catalogue, while extra keys are ignored.
 */
#include "ai/AIPromptText.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet {
namespace {

// 8 MiB, or 8388608 bytes, passed to the file read as its limit.
constexpr std::size_t catalogueFileLimit = 8 * 1024 * 1024;

// One record of the file: its keys in field-name form. The first missing or mistyped field marks
// the whole decoding failed; the getters then give empty values that are never used.
class CatalogueRecord {
public:
    CatalogueRecord(const platform::Json* json, bool& failed) : failed_(failed) {
        if (!json || !json->is_object()) {
            failed_ = true;
            return;
        }
        for (const auto& [key, value] : json->items()) {
            // Keys are folded first, so max_output_tokens and maxOutputTokens both answer to
            // maxOutputTokens; if a record holds both, emplace keeps the first one met. The values
            // are pointers into the parsed JSON, which must outlive this record.
            fields_.emplace(AIPromptText::fieldName(key), &value);
        }
    }

    const platform::Json* field(std::string_view name) {
        // After the first failure nothing more is looked up, which lets callers go on reading
        // without checks of their own.
        if (failed_) {
            return nullptr;
        }
        auto found = fields_.find(name);
        if (found == fields_.end()) {
            failed_ = true;
            return nullptr;
        }
        return found->second;
    }
    std::string string(std::string_view name) {
        auto* value = field(name);
        if (!value || !value->is_string()) {
            failed_ = true;
            return {};
        }
        return value->get<std::string>();
    }
    std::int64_t integer(std::string_view name) {
        auto* value = field(name);
        // A number written with a fraction, such as 800.0, is not an integer here and fails the
        // decoding.
        if (!value || !value->is_number_integer()) {
            failed_ = true;
            return 0;
        }
        return value->get<std::int64_t>();
    }
    std::vector<std::string> strings(std::string_view name) {
        std::vector<std::string> result;
        auto* value = field(name);
        if (!value || !value->is_array()) {
            failed_ = true;
            return result;
        }
        for (const auto& element : *value) {
            if (!element.is_string()) {
                failed_ = true;
                return {};
            }
            result.push_back(element.get<std::string>());
        }
        return result;
    }
    // Builds a map of strings or of integers; one value of the wrong type discards all of it.
    // Unlike field names, the keys stay exactly as the file writes them, because the plans look
    // them up with values from the request body. An empty object is accepted.
    template <class Map> Map map(std::string_view name) {
        Map result;
        auto* value = field(name);
        if (!value || !value->is_object()) {
            failed_ = true;
            return result;
        }
        for (const auto& [key, element] : value->items()) {
            using Mapped = typename Map::mapped_type;
            // Any mapped type other than std::string is tested as an integer, so a map of a third
            // type needs its own test here.
            bool fits =
                std::is_same_v<Mapped, std::string> ? element.is_string() : element.is_number_integer();
            if (!fits) {
                failed_ = true;
                return {};
            }
            result.emplace(key, element.template get<Mapped>());
        }
        return result;
    }
    // A missing record passes a null pointer to the constructor, which sets the shared flag; reads
    // on the nested record then give empty values instead of crashing.
    CatalogueRecord record(std::string_view name) { return CatalogueRecord(field(name), failed_); }
    AIPromptText::Sided sided(std::string_view name) {
        auto inner = record(name);
        AIPromptText::Sided sided;
        sided.compose = inner.string("compose");
        sided.reply = inner.string("reply");
        return sided;
    }

private:
    // Refers to the local flag in decode(), so a failure at any depth reaches the one check there.
    bool& failed_;
    std::map<std::string, const platform::Json*, std::less<>> fields_;
};

// Fills the style structs by position, so each braced list must follow the member order in the
// header. Many neighbours are plain strings: swapping two would still compile and put the wrong
// rule into prompts. The file's keys "auto" and "short" land in autoRule and shortRule, since both
// words are reserved in C++.
AIPromptText::Style decodeStyle(CatalogueRecord style) {
    AIPromptText::Style result;
    auto medium = style.record("medium");
    result.medium = {medium.sided("auto"), medium.sided("letter"), medium.string("chat"),
                     medium.string("comment")};
    auto brief = style.record("brief");
    result.brief = {brief.string("reply"), brief.string("auto")};
    auto tone = style.record("tone");
    result.tone = {tone.sided("auto"), tone.string("formal"), tone.string("neutral"), tone.string("casual")};
    auto length = style.record("length");
    result.length = {length.sided("matchContext"), length.string("short"), length.string("detailed")};
    auto signature = style.record("signature");
    result.signature = {signature.string("chat"), signature.string("none"), signature.string("named")};
    result.customRule = style.string("customRule");
    return result;
}

std::optional<std::filesystem::path> catalogueLocation() {
    if (auto bundled = platform::Bundle::main().resource("prompt_text", "json")) {
        return bundled;
    }
    // The repository copy is considered only when the bundle has no such resource, and it needs
    // both variables: the runtime flag equal to 1 and the root path. With just one of them there
    // is no location.
    auto& environment = platform::Environment::current();
    auto root = environment.value("MARLET_TEST_REPO_ROOT");
    if (environment.is("MARLET_CONTRACT_TEST_RUNTIME", "1") && root) {
        return std::filesystem::path(*root) / "supabase" / "functions" / "ai" / "prompt_text.json";
    }
    return std::nullopt;
}

std::optional<AIPromptText> readCatalogue() {
    std::optional<AIPromptText> catalogue;
    if (auto location = catalogueLocation()) {
        if (auto bytes = platform::Files::read(*location, catalogueFileLimit)) {
            if (auto json = platform::parseJson(*bytes)) {
                catalogue = AIPromptText::decode(*json);
            }
        }
    }
    // One line stands for every cause: no location, a failed read, text that does not parse, or a
    // failed decode.
    if (!catalogue) {
        Log::write("AI prompts: prompt_text.json is missing from the bundle");
    }
    return catalogue;
}

// Per platform, so each test loads its own bundle's file once.
struct SharedCatalogue {
    std::once_flag once;
    std::optional<AIPromptText> catalogue;
};

} // namespace

// The meeting notes case leaves the switch and shares the final return, so the function has a
// value on every path while the switch still names each enumerator.
std::string_view rawValue(AIOperation operation) {
    switch (operation) {
    case AIOperation::quickAction:
        return "quick_action";
    case AIOperation::quickReply:
        return "quick_reply";
    case AIOperation::meetingNotes:
        break;
    }
    return "meeting_notes";
}

// Inverts rawValue() by trying each operation, so the names are spelled in one place only. A new
// enumerator must be added to this list, or its name will not be recognised. Matching is exact,
// including letter case.
std::optional<AIOperation> operationOf(std::string_view raw) {
    for (auto operation : {AIOperation::quickAction, AIOperation::quickReply, AIOperation::meetingNotes}) {
        if (rawValue(operation) == raw) {
            return operation;
        }
    }
    return std::nullopt;
}

// Joins the underscore-separated pieces, lowercasing the first and capitalising the rest, and puts
// leading and trailing underscores back. For example, max_output_tokens becomes maxOutputTokens,
// and _task_rules_ becomes _taskRules_. A key made only of underscores is returned unchanged.
std::string AIPromptText::fieldName(std::string_view key) {
    auto first = key.find_first_not_of('_');
    if (first == std::string_view::npos) {
        return std::string(key);
    }
    auto last = key.find_last_not_of('_');
    std::string_view leading = key.substr(0, first);
    std::string_view middle = key.substr(first, last - first + 1);
    std::string_view trailing = key.substr(last + 1);
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= middle.size();) {
        auto end = middle.find('_', start);
        if (end == std::string_view::npos) {
            end = middle.size();
        }
        // A run of underscores leaves empty pieces, which are dropped: a__b gives a and b, hence
        // aB. This also guarantees that lower[0] below has a character to look at.
        if (end > start) {
            pieces.push_back(middle.substr(start, end - start));
        }
        start = end + 1;
    }
    // A key with a single piece keeps its case, so keys already in camel case, such as
    // quickAction, pass through instead of being lowercased.
    if (pieces.size() <= 1) {
        return std::string(key);
    }
    std::string result(leading);
    result += platform::Text::lowercased(pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        auto lower = platform::Text::lowercased(pieces[i]);
        // Only ASCII letters are raised; a piece that starts with a digit or a non-ASCII byte is
        // appended as it is.
        if (lower[0] >= 'a' && lower[0] <= 'z') {
            lower[0] = char(lower[0] - 'a' + 'A');
        }
        result += lower;
    }
    result += trailing;
    return result;
}

// Reads every field even after a failure, when the getters yield empty values, and discards the
// half-filled text at the end. Adding a field here makes it mandatory in the file.
std::optional<AIPromptText> AIPromptText::decode(const platform::Json& json) {
    bool failed = false;
    CatalogueRecord top(&json, failed);
    AIPromptText text;
    auto models = top.record("models");
    text.models = {models.string("quality"), models.string("fast")};

    auto action = top.record("quickAction");
    text.quickAction.templateText = action.string("template");
    text.quickAction.actions = action.map<StringMap>("actions");
    text.quickAction.fastActions = action.strings("fastActions");
    text.quickAction.schemaName = action.string("schemaName");
    text.quickAction.maxOutputTokens = action.integer("maxOutputTokens");
    text.quickAction.reasoningEffort = action.string("reasoningEffort");
    text.quickAction.verbosity = action.string("verbosity");

    auto reply = top.record("quickReply");
    auto& quickReply = text.quickReply;
    quickReply.templateText = reply.string("template");
    quickReply.translateTemplate = reply.string("translateTemplate");
    quickReply.taskRules = reply.map<StringMap>("taskRules");
    quickReply.titleRule = reply.string("titleRule");
    quickReply.personalizationNoisyReply = reply.string("personalizationNoisyReply");
    auto note = reply.record("screenNote");
    quickReply.screenNote = {note.string("compose"), note.string("other")};
    quickReply.contextSourceNames = reply.map<StringMap>("contextSourceNames");
    quickReply.style = decodeStyle(reply.record("style"));
    quickReply.schemaName = reply.string("schemaName");
    quickReply.maxOutputTokens = reply.integer("maxOutputTokens");
    quickReply.reasoningEffort = reply.string("reasoningEffort");
    quickReply.verbosity = reply.string("verbosity");

    auto meeting = top.record("meetingNotes");
    auto& notes = text.meetingNotes;
    notes.prompts = meeting.map<StringMap>("prompts");
    auto input = meeting.record("input");
    // Twelve strings matched purely by position with the members of MeetingNotes::Input; keep both
    // lists in the same order.
    notes.input = {input.string("when"),
                   input.string("duration"),
                   input.string("participants"),
                   input.string("vocabulary"),
                   input.string("otherParty"),
                   input.string("namesUnknown"),
                   input.string("microphoneOnly"),
                   input.string("echo"),
                   input.string("durationSeconds"),
                   input.string("durationMinutes"),
                   input.string("durationHours"),
                   input.string("started")};
    notes.maxOutputTokens = meeting.map<std::map<std::string, std::int64_t, std::less<>>>("maxOutputTokens");
    notes.reasoningEffort = meeting.string("reasoningEffort");
    notes.verbosity = meeting.string("verbosity");

    auto result = top.record("result");
    text.result = {result.string("confirmationFallbackWarning"), result.string("actionTitleRule")};
    if (failed) {
        return std::nullopt;
    }
    return text;
}

std::optional<AIPromptText> AIPromptText::load() {
    return readCatalogue();
}

std::optional<AIPromptText> AIPromptText::shared() {
    auto& shared = platform::Platform::current().shared<SharedCatalogue>();
    // A failed load is remembered too: later calls get the stored empty result and do not read the
    // file again. Concurrent first callers wait until the one load has finished.
    std::call_once(shared.once, [&] { shared.catalogue = load(); });
    // Returns a copy of the whole catalogue, so callers cannot alter the shared one.
    return shared.catalogue;
}

} // namespace marlet
