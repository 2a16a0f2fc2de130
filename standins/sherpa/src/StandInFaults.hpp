#pragma once

namespace marlet::standins::sherpa {

// The faults the environment asks of the library, read afresh at every call that can show them:
// MARLET_SHERPA_STANDIN_FAULTS is a comma-separated list of
//   null-stream      SherpaOnnxCreateOfflineStream returns null
//   null-result      SherpaOnnxGetOfflineStreamResult returns null
//   too-many-tokens  a result of 100001 tokens
//   tokens-mismatch  the tokens leave out the text's last character
//   seams            every decode after a recogniser's first adds "x" to each word, so the
//                    windows of a long recording disagree on the words at their seams
struct StandInFaults {
    static constexpr const char* variable = "MARLET_SHERPA_STANDIN_FAULTS";

    bool nullStream = false;
    bool nullResult = false;
    bool tooManyTokens = false;
    bool tokensMismatch = false;
    bool seams = false;

    static StandInFaults current();
};

} // namespace marlet::standins::sherpa
