#include "bench/fixup/RussianText.hpp"

#include <algorithm>
#include <fstream>

namespace marlet::bench {

namespace {

std::vector<std::string> dictionaryWords(const char* path, std::size_t limit) {
    std::vector<std::string> words;
    std::ifstream file(path);
    std::string line;
    std::getline(file, line); // the count
    while (words.size() < limit && std::getline(file, line)) {
        const std::string word = line.substr(0, line.find('/'));
        if (!word.empty() && word.find_first_of("0123456789.") == std::string::npos) {
            words.push_back(word);
        }
    }
    return words;
}

// The upper case of a leading Cyrillic or Latin letter.
std::string capitalised(std::string word) {
    const auto b0 = static_cast<unsigned char>(word[0]);
    if (b0 >= 'a' && b0 <= 'z') {
        word[0] = static_cast<char>(b0 - 32);
    } else if (b0 == 0xD0 && word.size() > 1) {
        const auto b1 = static_cast<unsigned char>(word[1]);
        if (b1 >= 0xB0 && b1 <= 0xBF) {
            word[1] = static_cast<char>(b1 - 0x20);
        }
    } else if (b0 == 0xD1 && word.size() > 1) {
        const auto b1 = static_cast<unsigned char>(word[1]);
        if (b1 >= 0x80 && b1 <= 0x8F) {
            word[0] = static_cast<char>(0xD0);
            word[1] = static_cast<char>(b1 + 0x20);
        }
    }
    return word;
}

} // namespace

RussianText::RussianText(std::uint32_t seed) : random_(seed) {
    words_ = dictionaryWords("/usr/share/hunspell/ru_RU.dic", 200'000);
    const auto english = dictionaryWords("/usr/share/hunspell/en_US.dic", 15'000);
    words_.insert(words_.end(), english.begin(), english.end());
    std::shuffle(words_.begin(), words_.end(), random_);
    double total = 0;
    for (std::size_t rank = 0; rank < words_.size(); ++rank) {
        total += 1.0 / static_cast<double>(rank + 10);
        cumulative_.push_back(total);
    }
}

const std::string& RussianText::word() {
    std::uniform_real_distribution<double> pick(0.0, cumulative_.back());
    const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), pick(random_));
    return words_[static_cast<std::size_t>(it - cumulative_.begin())];
}

std::string RussianText::sentence() {
    std::uniform_int_distribution<int> length(4, 16);
    std::uniform_int_distribution<int> percent(0, 99);
    const int count = length(random_);
    std::string out = capitalised(word());
    for (int i = 1; i < count; ++i) {
        if (percent(random_) < 8) {
            out += ",";
        }
        out += " " + word();
    }
    const int end = percent(random_);
    out += end < 80 ? "." : end < 90 ? "?" : "!";
    return out;
}

std::string RussianText::text(std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) {
        out += sentence();
        out += " ";
    }
    return out;
}

} // namespace marlet::bench
