#include "report/Hyphenation.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <cstdlib>
#include <hyphen.h>
#include <memory>

namespace report {
namespace {

constexpr int MinLettersAroundBreak = 2;
// libhyphen copes with any length, but no real word needs more.
constexpr int MaxHyphenatedLetters = 200;

struct DictionaryDeleter {
    void operator()(HyphenDict *dict) const { hnj_hyphen_free(dict); }
};

using Dictionary = std::unique_ptr<HyphenDict, DictionaryDeleter>;

// The patterns of the Russian words, written in KOI8-R.
HyphenDict *russianDictionary()
{
    static const Dictionary dict(hnj_hyphen_load(KANTELION_HYPHEN_DICTIONARY));
    return dict.get();
}

// The patterns of the Latin words (American English), written in UTF-8.
HyphenDict *latinDictionary()
{
    static const Dictionary dict(hnj_hyphen_load(KANTELION_HYPHEN_LATIN_DICTIONARY));
    return dict.get();
}

bool isLatin(QStringView letters)
{
    for (const QChar c : letters) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// The arrays libhyphen allocates for non-standard hyphenation, freed whatever it put there.
struct Replacements {
    char **rep = nullptr;
    int *pos = nullptr;
    int *cut = nullptr;
    int size;

    explicit Replacements(int count)
        : size(count)
    {}
    ~Replacements()
    {
        if (rep) {
            for (int i = 0; i < size; ++i)
                std::free(rep[i]);
        }
        std::free(rep);
        std::free(pos);
        std::free(cut);
    }
};

// The letters in lower case in the dictionary's charset, one byte a letter: Latin letters as
// they are, other letters in KOI8-R; empty when a letter has no KOI8-R code.
QByteArray toDictionaryCharset(QStringView letters)
{
    const QString lower = letters.toString().toLower();
    if (isLatin(letters))
        return lower.toLatin1();
    QStringEncoder encoder("KOI8-R");
    const QByteArray bytes = encoder.encode(lower);
    return encoder.hasError() ? QByteArray() : bytes;
}

void addSyllableBreaks(QStringView word, int from, int to, std::vector<WordBreak> &breaks)
{
    const int length = to - from;
    const QStringView letters = word.mid(from, length);
    HyphenDict *dict = isLatin(letters) ? latinDictionary() : russianDictionary();
    if (!dict || length < 2 * MinLettersAroundBreak || length > MaxHyphenatedLetters)
        return;
    const QByteArray bytes = toDictionaryCharset(letters);
    if (bytes.size() != length)
        return;
    QByteArray hyphens(length + 5, '\0');
    Replacements replacements(length);
    hnj_hyphen_hyphenate3(dict, bytes.constData(), length, hyphens.data(), nullptr,
                          &replacements.rep, &replacements.pos, &replacements.cut,
                          MinLettersAroundBreak, MinLettersAroundBreak, MinLettersAroundBreak,
                          MinLettersAroundBreak);
    for (int i = 0; i + 1 < length; ++i) {
        if (hyphens[i] & 1)
            breaks.push_back({from + i + 1, true});
    }
}

} // namespace

std::vector<WordBreak> wordBreaks(QStringView word)
{
    std::vector<WordBreak> breaks;
    const int length = int(word.size());
    int i = 0;
    while (i < length) {
        if (word[i].isLetter()) {
            const int from = i;
            while (i < length && word[i].isLetter())
                ++i;
            addSyllableBreaks(word, from, i, breaks);
        } else {
            // A hyphen at either end gives no break, as one side would be empty.
            if (word[i] == u'-' && i > 0 && i + 1 < length)
                breaks.push_back({i + 1, false});
            ++i;
        }
    }
    return breaks;
}

} // namespace report
