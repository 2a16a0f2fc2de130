#pragma once

#include "fixup-daemon/fredtok/ByteLevelAlphabet.hpp"
#include "fixup-daemon/fredtok/Model.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace marlet::testing {

// Small tokenizer files of our own making, written where a test wants them.
class TokenizerFixture {
public:
    // A byte-level BPE tokenizer like the correction model's: every byte is a token, each of `words`
    // (raw text, a leading space included where the word follows one) is merged into one token, and
    // "</s>" ends every sequence. Added tokens: "<unk>" 0, "</s>" 1, "<pad>" 2, all special.
    static nlohmann::json byteLevelBpe(const std::vector<std::string>& words) {
        nlohmann::json vocab = {{"<unk>", 0}, {"</s>", 1}, {"<pad>", 2}};
        const auto& alphabet = tokenization::ByteLevelAlphabet::shared();
        for (unsigned b = 0; b < 256; ++b) {
            vocab[std::string(alphabet.characterOf(static_cast<unsigned char>(b)))] = vocab.size();
        }
        nlohmann::json merges = nlohmann::json::array();
        for (const std::string& word : words) {
            std::vector<std::string> symbols;
            for (const char c : word) {
                symbols.emplace_back(alphabet.characterOf(static_cast<unsigned char>(c)));
            }
            std::string merged = symbols[0];
            for (std::size_t i = 1; i < symbols.size(); ++i) {
                if (!vocab.contains(merged + symbols[i])) {
                    merges.push_back(nlohmann::json::array({merged, symbols[i]}));
                    vocab[merged + symbols[i]] = vocab.size();
                }
                merged += symbols[i];
            }
        }
        return byteLevelBpe(vocab, merges);
    }

    // The description of a byte-level BPE model with this vocabulary and these merges.
    static nlohmann::json byteLevelBpe(const nlohmann::json& vocab, const nlohmann::json& merges) {
        return {
            {"version", "1.0"},
            {"truncation", nullptr},
            {"padding", nullptr},
            {"added_tokens",
             {addedToken(0, "<unk>", true), addedToken(1, "</s>", true), addedToken(2, "<pad>", true)}},
            {"normalizer", nullptr},
            {"pre_tokenizer",
             {{"type", "ByteLevel"},
              {"add_prefix_space", false},
              {"trim_offsets", true},
              {"use_regex", true}}},
            {"post_processor", endOfSequenceTemplate()},
            {"decoder", {{"type", "ByteLevel"}, {"add_prefix_space", true}, {"trim_offsets", true}}},
            {"model",
             {{"type", "BPE"},
              {"dropout", nullptr},
              {"unk_token", "<unk>"},
              {"continuing_subword_prefix", nullptr},
              {"end_of_word_suffix", nullptr},
              {"fuse_unk", false},
              {"byte_fallback", false},
              {"vocab", vocab},
              {"merges", merges}}},
        };
    }

    // A SentencePiece-style tokenizer: Metaspace and a unigram model with byte fallback. "<unk>" is an
    // ordinary vocabulary piece here, not a special token.
    static nlohmann::json metaspaceUnigram(const std::vector<std::string>& pieces) {
        nlohmann::json vocab = nlohmann::json::array({{"<unk>", 0.0}, {"</s>", 0.0}});
        for (unsigned b = 0; b < 256; ++b) {
            vocab.push_back({tokenization::byteToken(static_cast<unsigned char>(b)), -20.0});
        }
        double score = -1.0;
        for (const std::string& piece : pieces) {
            vocab.push_back({piece, score});
            score -= 0.1;
        }
        return {
            {"added_tokens", {addedToken(1, "</s>", true)}},
            {"normalizer", nullptr},
            {"pre_tokenizer",
             {{"type", "Metaspace"}, {"replacement", "▁"}, {"prepend_scheme", "always"}, {"split", true}}},
            {"post_processor", endOfSequenceTemplate()},
            {"decoder",
             {{"type", "Sequence"},
              {"decoders",
               {{{"type", "ByteFallback"}},
                {{"type", "Fuse"}},
                {{"type", "Metaspace"}, {"replacement", "▁"}, {"prepend_scheme", "always"}}}}}},
            {"model", {{"type", "Unigram"}, {"unk_id", 0}, {"byte_fallback", true}, {"vocab", vocab}}},
        };
    }

    // The byte-level spelling of raw text, as the tokens of `byteLevelBpe` are written.
    static std::string spell(std::string_view text) {
        std::string out;
        tokenization::ByteLevelAlphabet::shared().spell(text, out);
        return out;
    }

    static nlohmann::json addedToken(int id, const std::string& content, bool special) {
        return {{"id", id},        {"content", content},     {"single_word", false}, {"lstrip", false},
                {"rstrip", false}, {"normalized", !special}, {"special", special}};
    }

    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // A model folder as the correction daemon serves it with its stand-in engine: "model.bin" (looked
    // for, never read), the byte-level tokenizer of `words` and "config.json" with `tokenTable` (each
    // token, spelt as `spell` gives it, to the tokens it becomes).
    static void writeModelFolder(const std::filesystem::path& folder, const std::vector<std::string>& words,
                                 const nlohmann::json& tokenTable) {
        std::filesystem::create_directories(folder);
        write(folder / "model.bin", "stand-in weights");
        write(folder / "tokenizer.json", byteLevelBpe(words).dump());
        write(folder / "config.json",
              nlohmann::json{{"engine", "token-table"}, {"eos_token", "</s>"}, {"token_table", tokenTable}}.dump());
    }

private:
    static nlohmann::json endOfSequenceTemplate() {
        return {{"type", "TemplateProcessing"},
                {"single",
                 {{{"Sequence", {{"id", "A"}, {"type_id", 0}}}},
                  {{"SpecialToken", {{"id", "</s>"}, {"type_id", 0}}}}}},
                {"pair", nlohmann::json::array()},
                {"special_tokens", {{"</s>", {{"id", "</s>"}, {"ids", {1}}, {"tokens", {"</s>"}}}}}}};
    }
};

} // namespace marlet::testing
