#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The live preview of a streamed JSON answer: the decoded value of its "reply" so far. It gives up
// for good (until the next item) as soon as the answer is not shaped as expected or too long; the
// complete answer is read separately when the turn ends.
class CodexReplyStream {
public:
    enum class Phase { seek, string, done, off };

    // Bytes looked through for the start of the value, and bytes of decoded text, at most.
    static constexpr std::size_t seekLimit = 8192;
    static constexpr std::size_t textLimit = 32000;

    struct Seek {
        enum class Kind { found, needMore, impossible };
        Kind kind = Kind::needMore;
        std::size_t offset = 0; // of `found`: the first byte inside the value's quotes

        bool operator==(const Seek&) const = default;
    };

    // Starts following a new agent-message item.
    void begin(std::string itemID);
    // The whole decoded text when this delta of the followed item made it grow; none otherwise.
    std::optional<std::string> feed(std::string_view itemID, std::string_view delta);

    static Seek seekReply(std::string_view buffer);

    Phase phase() const { return phase_; }

private:
    // False when the chunk turned the stream off.
    bool decode(std::string_view chunk);
    void turnOff();

    Phase phase_ = Phase::seek;
    std::string seek_;
    bool escaped_ = false;
    std::optional<std::string> hex_;
    std::optional<std::uint32_t> high_;
    std::string text_;
    std::optional<std::string> itemID_;
};

} // namespace marlet
