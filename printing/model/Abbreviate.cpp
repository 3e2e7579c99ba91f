#include "printing/model/Abbreviate.h"

#include "catalogue/Files.h"
#include "ini/FileStamp.h"
#include "ini/IniFiles.h"
#include "ini/IniText.h"
#include "toolkit/text/Text.h"
#include "toolkit/text/TextHelpers.h"

#include <QFile>
#include <array>
#include <bitset>

namespace {

std::vector<std::pair<QByteArray, QByteArray>> makeTable()
{
    using text::cp;
    // Row 11: a no-break space (0xA0 in Windows-1251) followed by "г.".
    const QByteArray noBreakYear = QByteArray("\xA0") + cp("г.");
    return {
        {cp("часов"), cp("ч.")},
        {cp("минут"), cp("м.")},
        {cp("(через стерео FM-радио гарнитуру (аксессуар))"), cp("(через гарн.)")},
        {cp("(Поддержка стерео FM-радио через стерео FM-радио гарнитуру (аксессуар))"),
         cp("(через гарн.)")},
        {cp("строк"), {}},
        {cp("цветов"), cp("цв.")},
        {cp("Edition"), cp("ed")},
        {cp("edition"), cp("ed")},
        {cp("квартал"), cp("кв")},
        {cp("полугодие"), cp("п-г.")},
        {noBreakYear, {}},
        {cp("#"), {}},
        {cp("GSM 900, GSM 1800, GSM 1900"), cp("gsm 900-1900")},
        {cp("GSM 900, GSM 1800"), cp("gsm 900,1800")},
        {cp("(VGA)"), {}},
        {cp("максимальный"), cp("макс.")},
        {cp("(UXGA)"), {}},
        {cp("сенсорный"), cp("сенс.")},
        {cp("Windows Mobile"), cp("WinMob")},
        {cp("(QGA)"), {}},
        {cp(" Кб"), cp("Кб")},
        {cp("Количество"), cp("Кол-во")},
        {cp("пикселей"), cp("пикс.")},
        {cp("Feature Pack 3"), cp("FP3")},
        {cp("эквалайзер"), cp("экв.")},
        {cp("Mass Storage"), cp("Mass St.")},
        {cp("(Не работает во время разговора)"), {}},
        {cp("градации серого(4 градации)"), cp("4 град сер")},
        {cp("(Universal Plug and Play)"), {}},
        {cp("светодиодная"), {}},
        {cp("(3G Graphic Accelerator)"), cp("(3G Accel)")},
        {cp("Дополнительный"), cp("Доп.")},
        {cp("Дополнительная"), cp("Доп.")},
        {cp(" звонящего"), {}},
        {cp(", Видео конференц звонок"), {}},
        {cp("(10 ч. в режиме воспроизведения музыки)"), cp("(10ч. муз.)")},
        {cp("доступно для пользователя)"), cp("для поль-ля")},
        {cp("длина записей - до 3 мин"), cp("до 3 мин")},
        {cp("комплект карта 32"), {}},
        {cp("(Возможен как дополнительный аксессуар)"), {}},
        {cp("128 Мб карта в стандартной поставке)"), cp("карта 128)")},
        {cp("(WCDMA)(3GPP Release 4)"), cp("(WCDMA) (3GPP Rel4)")},
        {cp("часа"), cp("ч")},
    };
}

// The rows of AbbreviationTable by the first byte of their searched text, in table order, and
// the pairs of bytes a searched text can begin with, so that most places of a text are passed
// over after one look.
struct TableStarts {
    std::array<std::vector<size_t>, 256> rowsByFirstByte;
    std::bitset<0x10000> firstPairs;

    static quint16 pair(uchar first, uchar second) { return quint16(first << 8 | second); }

    TableStarts()
    {
        const auto &table = AbbreviationTable();
        for (size_t row = 0; row < table.size(); ++row) {
            const QByteArray &searched = table[row].first;
            const uchar first = uchar(searched.front());
            rowsByFirstByte[first].push_back(row);
            if (searched.size() > 1) {
                firstPairs.set(pair(first, uchar(searched[1])));
                continue;
            }
            for (int second = 0; second < 256; ++second) // one byte: anything may follow
                firstPairs.set(pair(first, uchar(second)));
        }
    }
};

// The first row from the given one on whose searched text occurs in text, or the table's size.
// One pass over the text finds it, where a search per row would take one pass a row: most
// texts hold none of them.
size_t firstRowFound(QByteArrayView text, size_t from)
{
    static const TableStarts starts;
    const auto &table = AbbreviationTable();
    size_t first = table.size();
    for (qsizetype at = 0; at < text.size(); ++at) {
        const uchar byte = uchar(text[at]);
        const uchar next = at + 1 < text.size() ? uchar(text[at + 1]) : 0;
        if (!starts.firstPairs.test(TableStarts::pair(byte, next)))
            continue;
        for (const size_t row : starts.rowsByFirstByte[byte]) {
            if (row >= first)
                break;
            if (row >= from && text.sliced(at).startsWith(table[row].first))
                first = row;
        }
    }
    return first;
}

} // namespace

const std::vector<std::pair<QByteArray, QByteArray>> &AbbreviationTable()
{
    static const auto table = makeTable();
    return table;
}

QByteArray Abbreviate(const QByteArray &text, const TMemIniFile &list)
{
    QByteArray result = text;
    if (!text.isEmpty()) {
        const QByteArray replacement = list.ReadString(QByteArrayLiteral("ALL"), text, {});
        if (!replacement.isEmpty())
            result = replacement;
    }
    // The rows that find nothing give the same text back and are passed over.
    const auto &table = AbbreviationTable();
    for (size_t row = firstRowFound(result, 0); row < table.size();
         row = firstRowFound(result, row + 1))
        result = ReplaceAll(result, table[row].first, table[row].second);
    result.truncate(MaxPrintedLength);
    return result;
}

// The list's file as last read: its bytes and the stamp of the very file they came from.
struct PrintReplacementList::Reading {
    QByteArray bytes;
    std::optional<ini::FileStamp> stamp;
};

PrintReplacementList::PrintReplacementList(const QString &appDir)
    : m_path(catalogue::joinPath(appDir, FileName()))
    , m_systemName(QFile::encodeName(m_path))
    , m_watch(m_systemName)
    , m_reading(std::make_unique<Reading>())
{}

PrintReplacementList::~PrintReplacementList() = default;

// A settled stamp that the file still has vouches for the list; otherwise the file is read again
// (a change within the same tick of the system's clock can leave size and times as they were),
// and parsed again when its bytes differ.
std::shared_ptr<const TMemIniFile> PrintReplacementList::CurrentShared()
{
    if (m_list && !m_watch.mayHaveChanged())
        return m_list;
    m_watch.arm(); // before the look, so that what changes after it is noticed
    if (m_list && m_reading->stamp && m_reading->stamp->settled) {
        const std::optional<ini::FileStamp> now = ini::stampOf(m_systemName);
        if (now && now->sameFile(*m_reading->stamp))
            return m_list;
    }
    ini::StampedContent read = ini::readStamped(m_path);
    if (read.failure)
        ini::raiseUnlessAbsent(m_path, *read.failure);
    if (!m_list || read.bytes != m_reading->bytes) {
        m_list = TMemIniFile::fromBytes(read.bytes, m_path);
        m_reading->bytes = std::move(read.bytes);
        ++m_readings;
    }
    m_reading->stamp = read.stamp;
    return m_list;
}

std::shared_ptr<const PrintReplacementList::Abbreviation>
PrintReplacementList::CurrentAbbreviation()
{
    std::shared_ptr<const TMemIniFile> list = CurrentShared();
    if (!m_abbreviation || m_abbreviatedList != list) {
        m_abbreviatedList = list;
        m_abbreviation = std::make_shared<const Abbreviation>(
            [list](const QByteArray &text) { return Abbreviate(text, *list); });
    }
    return m_abbreviation;
}
