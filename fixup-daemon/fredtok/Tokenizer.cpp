/*
 * Builds a tokenizer from JSON text and runs text through it in both directions. Loading parses
 * the document under a nesting limit, then builds the components in dependency order and turns
 * load and JSON exceptions into an error string. Encoding extracts added tokens, pre-tokenizes,
 * runs the model, truncates, adds the post-processor's tokens and finally pads. Decoding maps
 * strings to ids and back, so that unknown strings and special tokens are dealt with before the
 * decoder joins the pieces. The token views point into storage owned by the tokenizer's
 * components.
 */
#include "fixup-daemon/fredtok/Tokenizer.hpp"

#include "fixup-daemon/fredtok/Decoder.hpp"
#include "fixup-daemon/fredtok/LoadError.hpp"
#include "fixup-daemon/fredtok/Model.hpp"
#include "fixup-daemon/fredtok/Normalizer.hpp"
#include "fixup-daemon/fredtok/PostProcessor.hpp"
#include "fixup-daemon/fredtok/PreTokenizer.hpp"

#include <nlohmann/json.hpp>

namespace marlet::tokenization {

namespace {

// Components nest through "Sequence", and they are read, run and freed by recursion; so is a value
// written into an error message. A description needs a few levels; far deeper ones are refused before
// anything recurses over them.
constexpr int kMaxNesting = 64;

// The document, or a discarded value when it is not JSON or is nested deeper than `kMaxNesting`.
nlohmann::json parseShallow(std::string_view fileText) {
    // The flag is needed because rejecting a nested value in the callback merely drops it from its
    // parent, and the parse would still succeed with data missing. Once set it stays set, so the
    // remaining values are refused too.
    bool tooDeep = false;
    nlohmann::json json = nlohmann::json::parse(
        fileText,
        [&tooDeep](int depth, nlohmann::json::parse_event_t, const nlohmann::json&) {
            tooDeep = tooDeep || depth > kMaxNesting;
            return !tooDeep;
        },
        false);
    return tooDeep ? nlohmann::json(nlohmann::json::value_t::discarded) : json;
}

// Far beyond any model's input; a padded sequence is built this long on every encode.
constexpr std::size_t kMaxSequenceLength = 65'536;

std::size_t sequenceLength(const nlohmann::json& json) {
    const auto length = wholeNumber<std::size_t>(json);
    if (length > kMaxSequenceLength) {
        throw LoadError("sequence length " + std::to_string(length) + " beyond " +
                        std::to_string(kMaxSequenceLength));
    }
    return length;
}

// A missing key and an explicit null look alike to the caller. The null is static so that the
// returned reference stays valid after the call; a json that is not an object also yields it.
const nlohmann::json& fieldOrNull(const nlohmann::json& json, const char* key) {
    static const nlohmann::json null;
    const auto it = json.find(key);
    return it == json.end() ? null : *it;
}

// True means the second spelling was chosen. A missing key reads as the first, so with "Right" and
// "Left" an absent direction gives false.
bool parseDirection(const nlohmann::json& json, const char* key, const char* first, const char* second) {
    const std::string direction = optionalField<std::string>(json, key, first);
    if (direction != first && direction != second) {
        throw LoadError(std::string("unsupported ") + key + " " + direction);
    }
    return direction == second;
}

} // namespace

// These are defined here, where the component types are complete, because the header only
// forward-declares most of them and a unique_ptr needs the full type to delete its object.
Tokenizer::Tokenizer() = default;
Tokenizer::Tokenizer(Tokenizer&&) noexcept = default;
Tokenizer& Tokenizer::operator=(Tokenizer&&) noexcept = default;
Tokenizer::~Tokenizer() = default;

std::expected<Tokenizer, std::string> Tokenizer::fromJson(std::string_view fileText) {
    const nlohmann::json json = parseShallow(fileText);
    if (json.is_discarded() || !json.is_object()) {
        return std::unexpected("not a tokenizer description");
    }
    try {
        Tokenizer tokenizer;
        tokenizer.normalizer_ = Normalizer::fromJson(fieldOrNull(json, "normalizer"));
        // The added vocabulary takes the normalizer pointer, so the normalizer has to be loaded
        // before it.
        tokenizer.addedVocabulary_ =
            std::make_unique<AddedVocabulary>(fieldOrNull(json, "added_tokens"), tokenizer.normalizer_.get());
        tokenizer.preTokenizer_ = PreTokenizer::fromJson(fieldOrNull(json, "pre_tokenizer"));
        // The model is the one required component: at() throws when the key is missing, and the
        // handler below turns that into an error result.
        tokenizer.model_ = Model::fromJson(json.at("model"));
        tokenizer.postProcessor_ = PostProcessor::fromJson(fieldOrNull(json, "post_processor"));
        tokenizer.decoder_ = Decoder::fromJson(fieldOrNull(json, "decoder"));
        if (const auto& truncation = fieldOrNull(json, "truncation"); !truncation.is_null()) {
            if (optionalField<std::string>(truncation, "strategy", "LongestFirst") == "OnlySecond") {
                throw LoadError("truncation of the second sequence cannot apply to one sequence");
            }
            tokenizer.truncation_ = Truncation{sequenceLength(truncation.at("max_length")),
                                               parseDirection(truncation, "direction", "Right", "Left")};
        }
        if (const auto& padding = fieldOrNull(json, "padding"); !padding.is_null()) {
            auto settings = std::make_unique<Padding>();
            const auto& strategy = padding.at("strategy");
            // A strategy is either an object such as {"Fixed": 128} or the string "BatchLongest".
            // The latter leaves fixedLength empty, so encode starts from the sequence's own
            // length.
            if (strategy.is_object()) {
                settings->fixedLength = sequenceLength(strategy.at("Fixed"));
            } else if (strategy.get<std::string>() != "BatchLongest") {
                throw LoadError("unsupported padding strategy");
            }
            if (const auto& multiple = fieldOrNull(padding, "pad_to_multiple_of"); !multiple.is_null()) {
                settings->multipleOf = sequenceLength(multiple);
            }
            settings->onLeft = parseDirection(padding, "direction", "Right", "Left");
            settings->token = optionalField<std::string>(padding, "pad_token", "[PAD]");
            tokenizer.padding_ = std::move(settings);
        }
        return tokenizer;
    } catch (const LoadError& error) {
        return std::unexpected(error.what());
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(error.what());
    }
}

std::expected<std::vector<std::string_view>, std::string> Tokenizer::encode(std::string_view text) const {
    Splits splits = addedVocabulary_->extractAndNormalize(text, normalizer_.get());
    if (preTokenizer_) {
        splits = preTokenizer_->preTokenize(std::move(splits));
    }
    std::vector<std::string_view> tokens;
    tokens.reserve(text.size() / 2 + 4);
    for (const Split& split : splits) {
        // Added tokens bypass the model, and their id is turned back into a string owned by the
        // added vocabulary, not by the temporary splits.
        if (split.addedTokenId) {
            tokens.push_back(*addedVocabulary_->idToToken(*split.addedTokenId));
        } else if (!model_->tokenize(split.text, tokens)) {
            return std::unexpected("the model has no token for part of the text");
        }
    }
    if (truncation_) {
        // Room for the post-processor's tokens is set aside before cutting, so they are not cut
        // off themselves. With maxLength 8 and 2 added tokens, 6 model tokens are kept.
        const std::size_t added = postProcessor_ ? postProcessor_->addedTokens() : 0;
        if (truncation_->maxLength < added) {
            return std::unexpected("truncation leaves no room for the special tokens");
        }
        // The check above must come first: the subtraction is unsigned and would wrap to a huge
        // value.
        const std::size_t keep = truncation_->maxLength - added;
        if (tokens.size() > keep) {
            // Truncating from the left keeps the last tokens, otherwise the first ones are kept.
            // The new vector is complete before it replaces the one the iterators point into.
            const auto from =
                truncation_->fromLeft ? tokens.end() - static_cast<std::ptrdiff_t>(keep) : tokens.begin();
            tokens = std::vector<std::string_view>(from, from + static_cast<std::ptrdiff_t>(keep));
        }
    }
    if (postProcessor_) {
        postProcessor_->process(tokens);
    }
    if (padding_) {
        // Padding runs last so that the target counts the special tokens. The target is rounded up
        // to a multiple: length 10 with multipleOf 8 has remainder 2, so 6 is added to give 16. A
        // sequence already at or beyond the target is left as it is.
        std::size_t target = padding_->fixedLength.value_or(tokens.size());
        if (padding_->multipleOf > 0 && target % padding_->multipleOf != 0) {
            target += padding_->multipleOf - target % padding_->multipleOf;
        }
        if (tokens.size() < target) {
            const auto where = padding_->onLeft ? tokens.begin() : tokens.end();
            // The inserted views refer to the token string in the heap-allocated settings, which
            // stay in place when the tokenizer is moved.
            tokens.insert(where, target - tokens.size(), padding_->token);
        }
    }
    return tokens;
}

std::expected<std::string, std::string> Tokenizer::decode(const std::vector<std::string_view>& tokens,
                                                          std::uint32_t unkId) const {
    std::vector<std::string> kept;
    kept.reserve(tokens.size());
    for (const std::string_view piece : tokens) {
        // An unknown string takes unkId and is then handled like other tokens: it is dropped if
        // that id has no token or names a special one.
        const auto token = idToToken(tokenToId(piece).value_or(unkId));
        if (token && !addedVocabulary_->isSpecial(*token)) {
            kept.emplace_back(*token);
        }
    }
    std::string text;
    if (decoder_) {
        for (const std::string& piece : decoder_->decodeChain(std::move(kept))) {
            text.append(piece);
        }
        return text;
    }
    // Without a decoder the kept tokens are joined with single spaces, so "a" and "b" give "a b".
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            text.push_back(' ');
        }
        text.append(kept[i]);
    }
    return text;
}

std::optional<std::uint32_t> Tokenizer::tokenToId(std::string_view token) const {
    if (const auto id = addedVocabulary_->tokenToId(token)) {
        return id;
    }
    return model_->vocabulary().id(token);
}

std::optional<std::string_view> Tokenizer::idToToken(std::uint32_t id) const {
    // An id present in both vocabularies resolves to the added token, matching the order in
    // tokenToId.
    if (const auto token = addedVocabulary_->idToToken(id)) {
        return token;
    }
    return model_->vocabulary().token(id);
}

} // namespace marlet::tokenization
