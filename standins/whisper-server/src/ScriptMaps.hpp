#pragma once

#include <string>
#include <string_view>

namespace marlet::standins::whisper {

// Tone speech has no Arabic letters, so the stand-in hears the codec's Cyrillic letters as Arabic
// speech and writes it in Arabic letters; a mixed Arabic and English dictation is then a tone
// recording of Cyrillic and Latin words. The maps are fixed (a letter's case does not matter):
//
//   а ا  б ب  в و  г غ  д د  е ه  ё ى  ж ج  з ز  и ي  й ئ
//   к ك  л ل  м م  н ن  о ع  п پ  р ر  с س  т ت  у ؤ  ф ف
//   х خ  ц ص  ч چ  ш ش  щ ض  ъ ء  ы ط  ь ة  э ح  ю ظ  я ث
//
// A recogniser that heard the wrong language writes a word in the other script: Latin letters in
// Arabic letters by sound (a ا, b ب, c ك, d د, e ي, f ف, g ج, h ه, i ي, j ج, k ك, l ل, m م,
// n ن, o و, p ب, q ق, r ر, s س, t ت, u و, v ف, w و, x كس, y ي, z ز), and the Arabic speech of
// Cyrillic letters in Latin letters by the usual transliteration of the Cyrillic (ж zh, х kh,
// ц ts, ч ch, ш sh, щ shch, ю yu, я ya, ъ and ь dropped). Other characters pass unchanged.
class ScriptMaps {
public:
    static std::string arabicFromCyrillic(std::string_view text);
    static std::string arabicFromLatin(std::string_view text);
    static std::string latinFromCyrillic(std::string_view text);
};

} // namespace marlet::standins::whisper
