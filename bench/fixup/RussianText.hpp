#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace marlet::bench {

// Text that reads statistically like Russian prose to a tokenizer: words from Debian's hunspell word
// lists (mostly Russian, some English) drawn with Zipf frequencies, in sentences with capitals,
// commas and full stops. The same seed gives the same text.
class RussianText {
public:
    explicit RussianText(std::uint32_t seed);

    std::string sentence();
    std::string text(std::size_t bytes);
    bool usable() const { return !words_.empty(); }

private:
    const std::string& word();

    std::vector<std::string> words_;
    std::vector<double> cumulative_;
    std::mt19937 random_;
};

} // namespace marlet::bench
