// The catalogue's text rules and look-ups: ReplaceAll, FindPhone and GetParamValue, the price
// list and the name list.

#include "catalogue/PriceList.h"
#include "catalogue/datamodule/udmData.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"
#include "toolkit/text/TextHelpers.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace {

using testfiles::readFile;
using testfiles::writeFile;

QByteArray cp(const char *utf8)
{
    return text::cp(utf8);
}

// The repetition exactly as the steps say, taking at most maxSteps steps; none when they have
// not ended by then.
std::optional<QByteArray> literalReplaceAll(QByteArray s, const QByteArray &searched,
                                            const QByteArray &by, int maxSteps)
{
    // An empty searched text is found in any text, so this would run until maxSteps; the callers
    // here pass at least one letter.
    for (int step = 0; s.contains(searched); ++step) {
        if (step == maxSteps)
            return std::nullopt;
        // The insertion comes first and the removal searches afresh, so it may take an occurrence
        // other than the one just found. With "ab" replaced by "ba", "aab" becomes "abaab"; the
        // first "ab" is now at 0, and removing it gives "aab" again, a text that never settles.
        s.insert(s.indexOf(searched), by);
        s.remove(s.indexOf(searched), searched.size());
    }
    return s;
}

// Reading the price list line by line from its start, as the steps say.
QByteArray literalPrice(const QByteArray &content, const QByteArray &model, int column)
{
    // Ctrl-Z ends the text wherever it stands, even in the middle of a line; what precedes it on
    // that line still counts.
    QByteArray text =
        content.left(content.indexOf('\x1a') < 0 ? content.size() : content.indexOf('\x1a'));
    text.replace('\r', QByteArray());
    for (const QByteArray &line : text.split('\n')) {
        // contains() is true for an empty model, so without the first test the first line would
        // match instead of giving "____".
        if (model.isEmpty() || !line.contains(model))
            continue;
        const QList<QByteArray> columns = line.split(';');
        // The first line that holds the model decides. If it is too short the answer is empty, and
        // later lines are not tried; "____" is kept for a model found nowhere.
        return column < columns.size() ? columns[column] : QByteArray();
    }
    return "____";
}

QByteArray randomText(QRandomGenerator &random, const char *alphabet, int maxLength)
{
    // bounded() excludes its argument, so the length runs from 0 to maxLength inclusive and empty
    // strings do occur. A letter repeated in the alphabet is drawn more often.
    const int length = int(random.bounded(maxLength + 1));
    const qsizetype letters = qsizetype(qstrlen(alphabet));
    QByteArray s;
    for (int i = 0; i < length; ++i)
        s.append(alphabet[random.bounded(int(letters))]);
    return s;
}

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- ReplaceAll

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one space before Кб")
            << u"512 Кб"_qs << u" Кб"_qs << u"Кб"_qs << u"512Кб"_qs;
        // A step takes away one space only, so four spaces before "Кб" need four steps. Going over
        // the text once would leave three of them.
        QTest::newRow("whole run of spaces")
            << u"512    Кб и 2  Кб"_qs << u" Кб"_qs << u"Кб"_qs << u"512Кб и 2Кб"_qs;
        QTest::newRow("inside words") << u"5 минуты"_qs << u"минут"_qs << u"м."_qs << u"5 м.ы"_qs;
        QTest::newRow("case-sensitive")
            << u"EDITION edition"_qs << u"edition"_qs << u"ed"_qs << u"EDITION ed"_qs;
        QTest::newRow("empty searched") << u"abc"_qs << QString() << u"x"_qs << u"abc"_qs;
        QTest::newRow("empty text") << QString() << u"a"_qs << QString() << QString();
        QTest::newRow("not found") << u"abc"_qs << u"x"_qs << u"y"_qs << u"abc"_qs;
        QTest::newRow("markers deleted")
            << u"#Да# #Нет#"_qs << u"#"_qs << QString() << u"Да Нет"_qs;
        // Deleting the inner "ab" of "aabbx" leaves "abx", which holds a new occurrence made of
        // letters from both sides; deleting that leaves "x".
        QTest::newRow("deletion joins new occurrences")
            << u"aabbx"_qs << u"ab"_qs << QString() << u"x"_qs;
        // Repeating the steps literally would never end here, as every "aa" contains "a" again.
        // Such a replacement is expected to be done once per occurrence in the original text.
        QTest::newRow("replacement holds searched")
            << u"a-a"_qs << u"a"_qs << u"aa"_qs << u"aa-aa"_qs;
        QTest::newRow("replacement equals searched")
            << u"x y x"_qs << u"x"_qs << u"x"_qs << u"x y x"_qs;
        // The text goes from "abb" to "xab" and then to "xxa": the "a" that ends the replacement
        // joins the "b" after it, so the second occurrence starts inside text that was just
        // inserted.
        QTest::newRow("longer replacement forming an occurrence before it")
            << u"abb"_qs << u"ab"_qs << u"xa"_qs << u"xxa"_qs;
        QTest::newRow("longer replacement")
            << u"GSM, GSM"_qs << u"GSM"_qs << u"gsm 900"_qs << u"gsm 900, gsm 900"_qs;
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, searched);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(text::toScreen(ReplaceAll(text::fromScreen(text), text::fromScreen(searched),
                                           text::fromScreen(replacement))),
                 expected);
    }

    // Random texts over a tiny alphabet make occurrences overlap and join often. The literal
    // repetition sorts them into three outcomes: it ends, and the results must match; it cannot
    // end because the replacement holds the searched text, and a single pass is expected; or it
    // cannot end for another reason, and an AppError is expected.
    void replaceAllRepeatsLikeSearchingFromTheStart()
    {
        // Steps that have not ended after this many never end on texts this short: they grow
        // without end or come back to an earlier text.
        constexpr int EnoughSteps = 400;
        QRandomGenerator random(1251);
        for (int round = 0; round < 6000; ++round) {
            // The leading "a" keeps the searched text from being empty; it has one to three
            // letters. The replacement may be up to two letters longer, so shrinking, equal and
            // growing cases all come up.
            const QByteArray searched = "a" + randomText(random, "ab", 2);
            const QByteArray by = randomText(random, "ab", int(searched.size()) + 2);
            const QByteArray text = randomText(random, "ab ", 16);
            const std::optional<QByteArray> literal =
                literalReplaceAll(text, searched, by, EnoughSteps);
            if (literal) {
                QCOMPARE(ReplaceAll(text, searched, by), *literal);
            } else if (by.contains(searched)) {
                // QByteArray::replace goes over the text once and does not look into what it has
                // inserted, which is the rule for a replacement that holds the searched text.
                QCOMPARE(ReplaceAll(text, searched, by), QByteArray(text).replace(searched, by));
            } else {
                QVERIFY_THROWS_EXCEPTION(AppError, ReplaceAll(text, searched, by));
            }
        }
    }

    // Four rows never settle under the literal steps although the replacement does not hold the
    // searched text; the last one is refused for its growth.
    void replaceAllRefusesStepsThatWouldNotEnd_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("searched");
        QTest::addColumn<QByteArray>("replacement");
        QTest::newRow("comes back to the text")
            << QByteArray("aab") << QByteArray("ab") << QByteArray("ba");
        // The first step leads to "acaababababca ", the second back to the text at the start.
        // Comparing a result only with the text right before it would miss this loop.
        QTest::newRow("comes back after two steps")
            << QByteArray("acabaabababca ") << QByteArray("abab") << QByteArray("baab");
        QTest::newRow("comes back on a long text")
            << QByteArray(100'000, 'a') + 'b' << QByteArray("ab") << QByteArray("ba");
        // One step turns "aab" into "aaab", the next into "aaaab": the text never repeats, so
        // looking for an earlier text cannot detect this case.
        QTest::newRow("grows by every step")
            << QByteArray("aab") << QByteArray("ab") << QByteArray("baa");
        // Ten letters would grow to 100000 bytes in a single pass, and that is refused. The limit
        // cannot be a plain length, as doubling a million letters is accepted in
        // replaceAllEndsOnLongText.
        QTest::newRow("one pass past the bound")
            << QByteArray(10, 'a') << QByteArray("a") << QByteArray(10'000, 'a');
    }

    void replaceAllRefusesStepsThatWouldNotEnd()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, searched);
        QFETCH(QByteArray, replacement);
        try {
            ReplaceAll(text, searched, replacement);
            // QFAIL returns from the slot and throws nothing, so it does not end up in the catch
            // below.
            QFAIL("the replacement should have been refused");
        } catch (const AppError &error) {
            // The message must quote at least the first 20 bytes of the searched text, so that the
            // user can tell which replacement was refused.
            QVERIFY2(error.message().contains(QString::fromLatin1(searched.left(20))),
                     qPrintable(error.message()));
        }
    }

    // Inputs on which a method that starts again from the beginning after every step becomes far
    // too slow: the first row takes a million steps, each with up to a million spaces to pass
    // before the match.
    void replaceAllEndsOnLongText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("searched");
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray kb = cp("Кб");
        QTest::newRow("million spaces") << QByteArray(1'000'000, ' ') + kb << " " + kb << kb << kb;
        QTest::newRow("million growing") << QByteArray(1'000'000, 'a') << QByteArray("a")
                                         << QByteArray("aa") << QByteArray(2'000'000, 'a');
        // Only the pair in the middle matches at first. Its removal brings the next "a" and "b"
        // together, 500000 times, until nothing is left.
        QTest::newRow("million deletions") << QByteArray(500'000, 'a') + QByteArray(500'000, 'b')
                                           << QByteArray("ab") << QByteArray() << QByteArray();
    }

    void replaceAllEndsOnLongText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, searched);
        QFETCH(QByteArray, replacement);
        QFETCH(QByteArray, expected);
        QCOMPARE(ReplaceAll(text, searched, replacement), expected);
    }

    // ---- FindPhone and GetParamValue

    void findPhone_data()
    {
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("found");
        const QStringList models{u"Nokia 3310"_qs, u"НОКИА"_qs, u"Siemens"_qs, u"NOKIA 3310"_qs};
        QTest::newRow("exact") << models << u"Siemens"_qs << 2;
        // "nOKIA 3310" equals both entry 0 and entry 3 when Latin case is ignored, and the earlier
        // one must win. Cyrillic letters are compared exactly, so "нокиа" does not find "НОКИА".
        QTest::newRow("latin case, first of equal names") << models << u"nOKIA 3310"_qs << 0;
        QTest::newRow("cyrillic case differs") << models << u"нокиа"_qs << -1;
        QTest::newRow("not trimmed") << models << u" Siemens"_qs << -1;
        QTest::newRow("missing") << models << u"Motorola"_qs << -1;
        QTest::newRow("empty list") << QStringList() << u"Siemens"_qs << -1;
    }

    void findPhone()
    {
        QFETCH(QStringList, models);
        QFETCH(QString, name);
        QFETCH(int, found);
        // The phones are put in by hand and DataModuleCreate is not called, so the folder named
        // here need not exist.
        TdmData data(QStringLiteral("/nowhere/"), false);
        for (const QString &model : models) {
            data.Phones.push_back(std::make_unique<TPhone>());
            data.Phones.back()->ModelName = text::fromScreen(model);
        }
        // Pointers are compared, not names: a lookup that returned the second of two equal names
        // would pass a comparison by name. The pointer stays valid while the list grows, because
        // the list holds the phones through unique_ptr.
        const TPhone *expected = found < 0 ? nullptr : data.Phones[size_t(found)].get();
        QCOMPARE(FindPhone(text::fromScreen(name), data.Phones), expected);
        // The free function and the member must give the same phone.
        QCOMPARE(data.FindPhone(text::fromScreen(name)), expected);
    }

    void getParamValue_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const QStringList params{u"Фото="_qs,         u"Цена б/у= 80 "_qs,      u"Вес=100 г"_qs,
                                 u"Weight=1"_qs,      u"Вес=133 г"_qs,          u"Примечание"_qs,
                                 u" Цвет = синий"_qs, u"Шрифт=\u00a0x\u00a0"_qs};
        QTest::newRow("photo row is empty") << params << u"Фото"_qs << QString();
        QTest::newRow("value trimmed") << params << u"Цена б/у"_qs << u"80"_qs;
        QTest::newRow("last of equal names") << params << u"Вес"_qs << u"133 г"_qs;
        QTest::newRow("latin case") << params << u"WEIGHT"_qs << u"1"_qs;
        QTest::newRow("latin case of the first letter") << params << u"weight"_qs << u"1"_qs;
        QTest::newRow("cyrillic case differs") << params << u"ВЕС"_qs << QString();
        QTest::newRow("line name trimmed") << params << u"Цвет"_qs << u"синий"_qs;
        QTest::newRow("field name not trimmed") << params << u" Вес"_qs << QString();
        QTest::newRow("no-break space stays") << params << u"Шрифт"_qs << u"\u00a0x\u00a0"_qs;
        QTest::newRow("missing field") << params << u"Цена"_qs << QString();
        QTest::newRow("empty name finds a line without =")
            << params << QString() << u"Примечание"_qs;
    }

    void getParamValue()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        TPhone phone;
        for (const QString &line : params)
            phone.Params.append(text::fromScreen(line));
        QCOMPARE(text::toScreen(GetParamValue(phone, text::fromScreen(field))), expected);
    }

    // ---- Price list

    void readPrice_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<int>("column");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray list = cp("Наименование;закупка;б/у;новые;\r\n"
                                   "Nokia 3310i;1;2;3\r\n"
                                   "Nokia 3310; 10 ;20;30;extra\r\n"
                                   "Siemens C35;5;6\r\n"
                                   "Nokia 3310;99;99;99\r\n"
                                   "Ab-1;7;8;9");
        QTest::newRow("column 1") << list << QByteArray("Siemens C35") << 1 << QByteArray("5");
        QTest::newRow("column 2") << list << QByteArray("Siemens C35") << 2 << QByteArray("6");
        QTest::newRow("missing column") << list << QByteArray("Siemens C35") << 3 << QByteArray();
        QTest::newRow("spaces stay")
            << list << QByteArray("Nokia 3310;") << 1 << QByteArray(" 10 ");
        // "Nokia 3310" is also part of "Nokia 3310i", whose line comes first, so the price is 1
        // and not " 10 ". Searching for "Nokia 3310;" skips that line, because an "i" stands
        // before its semicolon.
        QTest::newRow("longer name in earlier line wins")
            << list << QByteArray("Nokia 3310") << 1 << QByteArray("1");
        QTest::newRow("column 0") << list << QByteArray("C35") << 0 << QByteArray("Siemens C35");
        QTest::newRow("case-sensitive") << list << QByteArray("siemens") << 1 << QByteArray("____");
        QTest::newRow("empty name") << list << QByteArray() << 1 << QByteArray("____");
        // A phone without a name is looked up as "-", so it takes the price of the first line with
        // a hyphen in it; the loader tests count on this.
        QTest::newRow("hyphen, last line without LF")
            << list << QByteArray("-") << 3 << QByteArray("9");
        QTest::newRow("short name") << list << QByteArray("Ab") << 2 << QByteArray("8");
        QTest::newRow("header is a line") << list << cp("б/у") << 0 << cp("Наименование");
        // The search covers the raw line, separators included: "35;5" matches across the end of
        // the name and the first price.
        QTest::newRow("match across columns") << list << QByteArray("35;5") << 2 << QByteArray("6");
        // Once the CRs are gone the line reads "Nokia;12;3": both the name and the price are
        // joined over the place where a CR stood.
        QTest::newRow("CR dropped inside a line")
            << QByteArray("No\rkia;1\r2;3\n") << QByteArray("Nokia") << 1 << QByteArray("12");
        QTest::newRow("Ctrl-Z ends the file")
            << QByteArray("A;1\nB\x1a;2\nC;3\n") << QByteArray("C") << 1 << QByteArray("____");
        QTest::newRow("LF is no part of a name")
            << QByteArray("A;1\nB;2\n") << QByteArray("1\nB") << 0 << QByteArray("____");
        QTest::newRow("empty file") << QByteArray() << QByteArray("A") << 1 << QByteArray("____");
    }

    void readPrice()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, model);
        QFETCH(int, column);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("Price.csv")), content);
        QCOMPARE(ReadPrice(dir.path() + u'/', QStringLiteral("Price.csv"), model, column),
                 expected);
    }

    // Covers what the table above does not spell out: short and empty models, lines with too few
    // columns, empty lines and stray CRs. The semicolon stands twice in the alphabet of the list,
    // so lines tend to have several columns; it is absent from the models.
    void priceListAgreesWithReadingLineByLine()
    {
        QRandomGenerator random(62);
        QByteArray content;
        for (int line = 0; line < 3000; ++line)
            content += randomText(random, "abcd-;;\r", 12) + '\n';
        // The list is built once and asked 3000 times, so the answers must not depend on earlier
        // questions.
        const PriceList prices = PriceList::fromBytes(content);
        for (int round = 0; round < 3000; ++round) {
            const QByteArray model = randomText(random, "abcd-", 6);
            const int column = int(random.bounded(4));
            QCOMPARE(prices.price(model, column), literalPrice(content, model, column));
        }
    }

    // A missing file and one that exists but cannot be read have different messages. A folder
    // under the file's name produces the second case without changing any permissions.
    void readPriceFileErrors_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << false << u"File not found"_qs;
        QTest::newRow("folder") << true << u"File access denied"_qs;
    }

    void readPriceFileErrors()
    {
        QFETCH(bool, folder);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (folder)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Price.csv")));
        try {
            ReadPrice(dir.path() + u'/', QStringLiteral("Price.csv"), "A", 1);
            QFAIL("reading reported success");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // ---- Name list

    void nameList_data()
    {
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray header = cp("Наименование;закупка;б/у;новые;\r\n");
        QTest::newRow("empty catalogue") << QStringList() << header;
        QTest::newRow("catalogue order") << QStringList{u"Сименс"_qs, u"-"_qs, u"Nokia"_qs}
                                         << header + cp("Сименс;\r\n-;\r\nNokia;\r\n");
    }

    void nameList()
    {
        QFETCH(QStringList, models);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Price_new.csv"));
        // The old file is longer than the new content, so a writer that does not cut the file
        // first would leave a tail of "x" behind. The empty catalogue shows this best, as it
        // writes the header line alone.
        writeFile(file, QByteArray(1000, 'x'));
        TPhoneList phones;
        for (const QString &model : models) {
            phones.push_back(std::make_unique<TPhone>());
            phones.back()->ModelName = text::fromScreen(model);
        }
        WriteNameList(dir.path() + u'/', phones);
        QCOMPARE(readFile(file), expected);
    }

    void nameListThatCannotBeWrittenIsAnError()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Price_new.csv")));
        try {
            WriteNameList(dir.path() + u'/', {});
            QFAIL("writing over a folder reported success");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith(u"File access denied"_qs), qPrintable(e.message()));
            QVERIFY2(e.message().contains(u"Price_new.csv"_qs), qPrintable(e.message()));
        }
        // The failed write must leave what stood under that name in place, not delete or replace
        // it.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Price_new.csv"))).isDir());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed; QImage and QColor work without
// a GUI application.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
