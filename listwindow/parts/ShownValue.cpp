#include "listwindow/parts/ShownValue.h"

#include "listwindow/parts/ListTexts.h"
#include "toolkit/text/Text.h"
#include "toolkit/text/TextHelpers.h"

ShownValue shownValue(const QByteArray &value)
{
    const listtext::Texts &words = listtext::texts();
    ShownValue shown{value.contains(words.yesMark), value.contains(words.noMark), value};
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
