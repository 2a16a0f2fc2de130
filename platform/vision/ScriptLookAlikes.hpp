#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform::ScriptLookAlikes {

// Text read in several scripts together comes back with letters of one script where another's stood:
// "hеllo" with a Cyrillic е, "the rep\u03bfrt" with a Greek ο, "hellօ" with an Armenian օ, "seпd"
// with an italic п, "ꓚꓳntact" with Lisu letters, "ⅽaⅼⅼ" with Roman numerals. Which letters look alike
// comes from Unicode's confusables (ICU's spoof checker skeletons), between the letters of the
// scripts the reading holds and the alphabet of each script's most likely language (ICU's exemplar
// characters: English for Latin, Russian for Cyrillic with the letters Ukrainian and Kazakh add, Greek,
// Armenian, ...), a letter of a script without case (Lisu, Canadian syllabics) taking the twin of
// either case, and from the shapes the recogniser gives that Unicode does not list: italic п, и, д for
// n, u, g and small capitals (к and Greek κ, н, м, в, ь) for k, h, m, b, one way, into Latin only; т
// with m both ways. A fullwidth, halfwidth or mathematical letter is first read as the letter it
// presents ("ｈ", "𝐡" are "h"). A number form that looks like one letter (the Roman numerals ⅽ, ⅼ, Ⅴ)
// is a letter of a script of its own, numbers. Han, kana and hangul write one language together and
// are taken as one script.
//
// The rules give each word (a run of letters) a script, the first of these that decides:
//   1. its own letters, those that nothing of another script of the reading looks like, by their
//      majority;
//   2. its shapes, when they are more than half of its letters;
//   3. the nearest words of its line that rule 1 decides, on either side (rule 5 when the two
//      nearest are as near and differ: the word stands between phrases of two scripts): its line's;
//   4. the words of the whole reading that rule 1 decides, by their majority;
//   5. the script most of its letters were read in, Latin on a tie.
//
// A word wholly in one script is written in the script the rules give it when `words` says its
// reading there is a word of that script's languages and, as read, it is no word of its own (the OCR's
// "copok" in a Russian line is «сорок»), or is one too while that script is its line's, unless it
// stands cited (inside quotation marks) or beside a word read in its own script: "те" among English
// words is "me", "the Russian «сор» means litter" keeps «сор», and so «мор» among Russian words. A word
// only its own reading makes a word of («торт» among English words, HP among Russian ones), and one
// the test cannot tell of, stay as read; a number read as letters is settled as the rules give it.
// A word read in several scripts is written in one it can be written in wholly (else in any it was
// read in): the one its writing there is a word of («мiсто» beside «Київ» is «місто»), else the one
// most of its letters were read in, else the one the rules give it.
//
// The letters of other scripts that look like a letter of the word's script are then written in it,
// each in the case it was read in, a letter of a script without case in that of the nearest letter of
// its word that has one ("ꓚꓳntact" is "contact"); a letter with no look-alike there stays as read
// ("thank yoи" is "thank you", "Zдравствуйтe" keeps its Z). A letter that looks like a digit (З, б) is
// the digit only in a word of nothing else written in Latin: in a word of other letters it is its
// script's own. Every other character stays.

// Whether `word` is a word of a language written in `script` (an ISO 15924 code): none when no
// dictionary of that script's languages can tell.
using WordTest = std::function<std::optional<bool>(std::string_view word, std::string_view script)>;

std::vector<std::string> settled(const std::vector<std::string>& lines, const WordTest& words);

} // namespace marlet::platform::ScriptLookAlikes
