#pragma once

// Syllable hyphenation with libhyphen: Russian words with the patterns of hyphen-ru, words of
// Latin letters with those of hyphen-en-us.

#include <QStringView>
#include <vector>

namespace report {

struct WordBreak {
    int position;    // the break comes before the character at this index
    bool addsHyphen; // false after a hyphen the word already has
};

// Where a word may be broken, in ascending order: between syllables of its runs of letters (at
// least two letters on each side), and after each hyphen inside it. No syllable breaks when the
// patterns cannot be loaded.
std::vector<WordBreak> wordBreaks(QStringView word);

} // namespace report
