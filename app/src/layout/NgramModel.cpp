#include "layout/NgramModel.hpp"

#include "common/Log.hpp"
#include "layout/LayoutText.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace marlet {
namespace {

// Some fifty times the largest shipped model.
constexpr std::size_t maximumModelBytes = 64 << 20;

using platform::Json;
using platform::Text;

std::string firstCharacter(std::string_view text) {
    if (LayoutText::isSimpleCharacter(text)) {
        return std::string(text); // most keys: one letter, no segmentation needed
    }
    std::vector<std::size_t> bounds = Text::graphemeBoundaries(text);
    return bounds.size() < 2 ? std::string() : std::string(text.substr(0, bounds[1]));
}

// The members in the file's order of checks; the first one missing or of the wrong type refuses it.
std::optional<NgramModel> modelFrom(const Json& json, std::string& why) {
    auto refuse = [&](std::string_view key, std::string_view need) {
        why = "\"" + std::string(key) + "\" is missing or not " + std::string(need);
        return std::nullopt;
    };
    NgramModel model;
    auto order = json.find("order");
    if (order == json.end() || !order->is_number() ||
        std::trunc(order->get<double>()) != order->get<double>()) {
        return refuse("order", "a whole number");
    }
    model.order = static_cast<std::int64_t>(order->get<double>());
    auto boundary = platform::jsonString(json, "boundary");
    if (!boundary || boundary->empty()) {
        return refuse("boundary", "a character");
    }
    model.boundary = firstCharacter(*boundary);
    auto alphabet = platform::jsonString(json, "alphabet");
    if (!alphabet) {
        return refuse("alphabet", "a string");
    }
    for (std::string& character : Text::graphemes(*alphabet)) {
        model.alphabet.insert(std::move(character));
    }
    const Json* logprob = platform::jsonObject(json, "logprob");
    if (logprob == nullptr) {
        return refuse("logprob", "an object");
    }
    for (const auto& [context, next] : logprob->items()) {
        if (!next.is_object()) {
            return refuse("logprob", "an object of objects");
        }
        auto& values = model.logprob[context];
        for (const auto& [character, value] : next.items()) {
            if (!character.empty() && value.is_number()) {
                values.insert_or_assign(firstCharacter(character), value.get<double>());
            }
        }
    }
    const Json* unseen = platform::jsonObject(json, "unseen_logprob");
    if (unseen == nullptr) {
        return refuse("unseen_logprob", "an object");
    }
    for (const auto& [context, value] : unseen->items()) {
        if (value.is_number()) {
            model.unseen.emplace(context, value.get<double>());
        }
    }
    auto defaultUnseen = platform::jsonDouble(json, "default_unseen_logprob");
    if (!defaultUnseen) {
        return refuse("default_unseen_logprob", "a number");
    }
    model.defaultUnseen = *defaultUnseen;
    if (model.order != 3) {
        why = "order " + std::to_string(model.order) + " (only 3 is scored)";
        return std::nullopt;
    }
    return model;
}

} // namespace

std::optional<NgramModel> NgramModel::load(const std::filesystem::path& file) {
    auto refuse = [&](std::string_view why) {
        Log::write("layout: model " + file.filename().string() + " not loaded: " + std::string(why));
        return std::nullopt;
    };
    auto text = platform::Files::read(file, maximumModelBytes);
    if (!text) {
        return refuse(text.error().isNotFound() ? "missing (" + file.string() + ")" : text.error().message());
    }
    auto json = platform::parseJson(*text);
    if (!json) {
        return refuse("not JSON (" + json.error().message + ")");
    }
    if (!json->is_object()) {
        return refuse("not a JSON object");
    }
    std::string why;
    auto model = modelFrom(*json, why);
    return model ? model : refuse(why);
}

std::optional<double> NgramModel::score(std::string_view word) const {
    std::vector<std::string> characters = LayoutText::characters(LayoutText::lowercased(word));
    std::vector<std::string_view> kept;
    kept.reserve(characters.size());
    for (const std::string& character : characters) {
        kept.push_back(alphabet.contains(character) ? std::string_view(character) : std::string_view(" "));
    }
    auto first = std::ranges::find_if(kept, [](std::string_view c) { return c != " "; });
    auto last = std::ranges::find_if(kept.rbegin(), kept.rend(), [](std::string_view c) { return c != " "; });
    if (first == kept.end()) {
        return std::nullopt;
    }
    // The padded word as one string with its character starts: every context and every scored
    // character is a slice of it, so the look-ups copy nothing.
    std::string padded;
    std::vector<std::size_t> starts;
    auto append = [&](std::string_view character) {
        starts.push_back(padded.size());
        padded += character;
    };
    append(boundary);
    append(boundary);
    std::for_each(first, last.base(), append);
    append(boundary);
    append(boundary);
    starts.push_back(padded.size());
    std::string_view text = padded;
    std::size_t windows = starts.size() - 3;
    double sum = 0;
    for (std::size_t i = 0; i < windows; ++i) {
        std::string_view context = text.substr(starts[i], starts[i + 2] - starts[i]);
        std::string_view next = text.substr(starts[i + 2], starts[i + 3] - starts[i + 2]);
        sum += value(context, next);
    }
    return sum / static_cast<double>(windows);
}

double NgramModel::value(std::string_view context, std::string_view next) const {
    auto listed = logprob.find(context);
    if (listed == logprob.end()) {
        return defaultUnseen;
    }
    if (auto value = listed->second.find(next); value != listed->second.end()) {
        return value->second;
    }
    auto fallback = unseen.find(context);
    return fallback != unseen.end() ? fallback->second : defaultUnseen;
}

double NgramModel::calibratedThreshold(const std::filesystem::path& folder) {
    constexpr double fallback = 0.5;
    auto text = platform::Files::read(folder / "threshold.json", 64 << 10);
    auto json = text ? platform::parseJson(*text) : std::unexpected(platform::JsonError{});
    auto threshold = json ? platform::jsonDouble(*json, "threshold") : std::nullopt;
    if (!threshold) {
        Log::write("layout: threshold.json unusable, calibrated threshold 0.5");
        return fallback;
    }
    return *threshold;
}

} // namespace marlet
