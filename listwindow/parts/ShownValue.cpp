/*
 * Splits a value into its marks and remaining text, or puts words in place of the marks.
 */
#include "listwindow/parts/ShownValue.h"

#include "listwindow/parts/ListTexts.h"
#include "toolkit/text/Text.h"
#include "toolkit/text/TextHelpers.h"

namespace {

// Most values do not even hold a mark's first sign, which is a quick look.
bool holds(const QByteArray &value, const QByteArray &mark)
{
    // front() needs a mark that is not empty.
    return value.contains(mark.front()) && value.contains(mark);
}

} // namespace

ShownValue shownValue(const QByteArray &value)
{
    const listtext::Texts &words = listtext::texts();
    // The text starts as the whole value and is rebuilt only when a mark was found: "#Да# 5" gives
    // yes and " 5", with the blank kept.
    ShownValue shown{holds(value, words.yesMark), holds(value, words.noMark), value};
    if (shown.yes || shown.no)
        shown.text = ReplaceAll(ReplaceAll(value, words.yesMark, {}), words.noMark, {});
    return shown;
}

QString valueInWords(const QByteArray &value)
{
    const listtext::Texts &words = listtext::texts();
    return text::toScreen(
        ReplaceAll(ReplaceAll(value, words.yesMark, words.yesWord), words.noMark, words.noWord));
}
