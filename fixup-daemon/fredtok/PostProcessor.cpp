/*
 * Puts special tokens around an encoded sequence, as the tokenizer file's template or its fixed
 * pair of tokens prescribes. Most component types are reduced at load time to two lists, one for
 * the front and one for the back, so processing is plain insertion. A sequence of components
 * applies them in turn to the same token vector. The count of added tokens comes from the same
 * lists and thus agrees with what processing inserts.
 */
#include "fixup-daemon/fredtok/PostProcessor.hpp"

#include "fixup-daemon/fredtok/LoadError.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace marlet::tokenization {

namespace {

// The single-sequence template: special tokens before and after the sequence.
class Surround final : public PostProcessor {
public:
    Surround(std::vector<std::string> before, std::vector<std::string> after)
        : before_(std::move(before)), after_(std::move(after)) {}

    void process(std::vector<std::string_view>& tokens) const override {
        // The inserted views point into this object's own strings, so the post-processor must
        // outlive the token list.
        tokens.insert(tokens.begin(), before_.begin(), before_.end());
        tokens.insert(tokens.end(), after_.begin(), after_.end());
    }
    std::size_t addedTokens() const override { return before_.size() + after_.size(); }

private:
    std::vector<std::string> before_;
    std::vector<std::string> after_;
};

class SequencePostProcessor final : public PostProcessor {
public:
    explicit SequencePostProcessor(std::vector<std::unique_ptr<PostProcessor>> steps)
        : steps_(std::move(steps)) {}
    void process(std::vector<std::string_view>& tokens) const override {
        // Later steps wrap what earlier ones added: if the first adds "[CLS]" in front and the
        // second "<s>", the result begins "<s>", "[CLS]".
        for (const auto& step : steps_) {
            step->process(tokens);
        }
    }
    std::size_t addedTokens() const override {
        std::size_t total = 0;
        for (const auto& step : steps_) {
            total += step->addedTokens();
        }
        return total;
    }

private:
    std::vector<std::unique_ptr<PostProcessor>> steps_;
};

// Splits the template at the sequence entry. With [CLS], A, [SEP] in "single", `before` becomes
// {"[CLS]"} and `after` {"[SEP]"}. A special token's entry may list several tokens, which are then
// all inserted in order.
std::unique_ptr<PostProcessor> templateProcessing(const nlohmann::json& json) {
    std::map<std::string, std::vector<std::string>> specials;
    const auto& specialTokens = json.at("special_tokens");
    for (const auto& [name, special] : specialTokens.items()) {
        specials[name] = special.at("tokens").get<std::vector<std::string>>();
    }
    std::vector<std::string> before;
    std::vector<std::string> after;
    bool sequenceSeen = false;
    for (const auto& piece : json.at("single")) {
        if (piece.contains("Sequence")) {
            if (sequenceSeen || piece["Sequence"].at("id").get<std::string>() != "A") {
                throw LoadError("single template must hold the sequence A once");
            }
            sequenceSeen = true;
            continue;
        }
        const std::string name = piece.at("SpecialToken").at("id").get<std::string>();
        const auto it = specials.find(name);
        if (it == specials.end()) {
            throw LoadError("template names special token " + name + " that it does not define");
        }
        // Until the sequence has been met, special tokens belong in front of it.
        auto& side = sequenceSeen ? after : before;
        side.insert(side.end(), it->second.begin(), it->second.end());
    }
    // Without this check every token would land in `before`, and a template that has no place for
    // the text would load.
    if (!sequenceSeen) {
        throw LoadError("single template without the sequence");
    }
    return std::make_unique<Surround>(std::move(before), std::move(after));
}

// BertProcessing and RobertaProcessing: one token before and one after, each given as [token, id].
std::unique_ptr<PostProcessor> surroundedBy(const nlohmann::json& json) {
    // Only the string at index 0 is read; the id beside it is not used, as the list holds tokens
    // by name.
    return std::make_unique<Surround>(std::vector{json.at("cls").at(0).get<std::string>()},
                                      std::vector{json.at("sep").at(0).get<std::string>()});
}

} // namespace

std::unique_ptr<PostProcessor> PostProcessor::fromJson(const nlohmann::json& json) {
    if (json.is_null()) {
        return nullptr;
    }
    const std::string type = componentType(json);
    if (type == "TemplateProcessing") {
        return templateProcessing(json);
    }
    if (type == "BertProcessing" || type == "RobertaProcessing") {
        return surroundedBy(json);
    }
    if (type == "ByteLevel") {
        // It only adjusts character offsets, which these tokens do not carry.
        return std::make_unique<Surround>(std::vector<std::string>{}, std::vector<std::string>{});
    }
    if (type == "Sequence") {
        return std::make_unique<SequencePostProcessor>(componentList<PostProcessor>(json, "processors"));
    }
    unsupported("post-processor", type);
}

} // namespace marlet::tokenization
