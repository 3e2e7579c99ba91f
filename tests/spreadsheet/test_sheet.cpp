// The parts of the spreadsheet tools that stand alone: the CSV reader and writer, the encoding
// and separator detection, the text rules, the names of data files, the data file's text and the
// price list merge.

#include "catalogue/DataFile.h"
#include "catalogue/PriceList.h"
#include "toolkit/text/Text.h"
#include "tools/spreadsheet/CatalogueText.h"
#include "tools/spreadsheet/Csv.h"
#include "tools/spreadsheet/SheetText.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;
using Records = QList<QList<QByteArray>>;

// The table in encoding_data() holds this enum in a column, and QFETCH takes it out again as the
// same type, which needs it to be a Qt meta type.
Q_DECLARE_METATYPE(sheet::Encoding)

namespace {

// Records written one a line, fields joined by '|'.
QByteArray shown(const Records &records)
{
    QByteArrayList lines;
    // Nothing is escaped, so a '\n' inside a field looks like the end of a record. The row with
    // line breaks inside quotes expects just that: "one\r\ntwo\nthree|x\nnext" is two records, not
    // four.
    for (const QList<QByteArray> &fields : records)
        lines.append(QByteArrayList(fields).join('|'));
    return lines.join('\n');
}

// Gives the bytes of the program's own code page, which the encoding tests below treat as
// Windows-1251.
QByteArray cp(const QString &s)
{
    return text::fromScreen(s);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once a row. The tests share no members, and all their
// input is built in memory.
class TestSheet : public QObject {
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain, CR LF") << QByteArray("a;b\r\nc;d\r\n") << QByteArray("a|b\nc|d");
        QTest::newRow("LF and a last line without end")
            << QByteArray("a;b\nc;d") << QByteArray("a|b\nc|d");
        // A CR with no LF after it ends a record as well, and the one at the end of the text adds
        // no empty record: "a\rb\r" gives two.
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArray("a\nb");
        // Two separators make three fields, so the empty one after the last separator counts too.
        QTest::newRow("empty fields") << QByteArray(";;\r\n") << QByteArray("||");
        QTest::newRow("quoted separator") << QByteArray("\"a;b\";c\r\n") << QByteArray("a;b|c");
        QTest::newRow("doubled quotes")
            << QByteArray("\"say \"\"hi\"\"\";x\r\n") << QByteArray("say \"hi\"|x");
        QTest::newRow("line breaks inside quotes")
            << QByteArray("\"one\r\ntwo\nthree\";x\r\nnext\r\n")
            << QByteArray("one\r\ntwo\nthree|x\nnext");
        // A quote opens a quoted field only as the field's first character. If the one after 5
        // did, the separator and the line end would be swallowed and both records would run
        // together.
        QTest::newRow("quote inside an unquoted field is kept")
            << QByteArray("5\" screen;x\r\ny\r\n") << QByteArray("5\" screen|x\ny");
        QTest::newRow("text after a closing quote belongs to the field")
            << QByteArray("\"a\"b;c\r\n") << QByteArray("ab|c");
        QTest::newRow("empty quoted field") << QByteArray("\"\";x\r\n") << QByteArray("|x");
        // An empty line keeps its place as a record of its own, so "a" and "b" are the first and
        // third records here.
        QTest::newRow("empty line") << QByteArray("a\r\n\r\nb\r\n") << QByteArray("a\n\nb");
    }
    void records()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QByteArray, expected);
        QCOMPARE(shown(sheet::splitRecords(csv, ';')), expected);
    }

    void recordsAcrossReadPieces()
    {
        // A field longer than a read piece, a CR LF split between two pieces, a quote pair too.
        const QByteArray longField(200'000, 'x');
        QByteArray csv = longField + "\r\n";
        // The first record takes 200,002 bytes, 3,394 past a multiple of 65,536. Adding 62,141 'y'
        // brings the text to 262,143 bytes, so the CR is the last byte of the fourth 65,536-byte
        // block and its LF the first of the fifth.
        csv += QByteArray(65536 - csv.size() % 65536 - 1, 'y') + "\r\nz\r\n";
        csv += '"' + QByteArray(65536 - csv.size() % 65536 - 1, 'q') + "\"\"\";w\r\n";
        const Records records = sheet::splitRecords(csv, ';');
        // An LF taken as a line end of its own, apart from the CR before the boundary, would add
        // an empty record and make this five.
        QCOMPARE(records.size(), 4);
        QCOMPARE(records.at(0).at(0), longField);
        QCOMPARE(records.at(2).at(0), "z");
        // Of the three quotes after the 'q's, the first two stand for one quote in the field and
        // the third closes it.
        QVERIFY(records.at(3).at(0).endsWith("q\""));
        QCOMPARE(records.at(3).at(1), "w");
    }

    // A record that cannot be delivered does not stop the reading: next() reports it once by its
    // status, counts it in number(), and goes on behind it.
    void oversizedAndUnclosedRecords()
    {
        QByteArray csv = "a;b\r\n" + QByteArray(100, 'x') + ";y\r\nc;d\r\n\"never closed\r\n";
        QBuffer buffer(&csv);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The limit of 50 lies between the short records and the second one, whose first field
        // alone has 100 bytes.
        sheet::CsvRecords records(buffer, ';', 50);
        QCOMPARE(records.next(), sheet::CsvRecords::Status::Record);
        QCOMPARE(records.next(), sheet::CsvRecords::Status::TooLarge);
        QCOMPARE(records.number(), 2);
        // Reading resumes at the start of the next line, so nothing of the oversized record, such
        // as its "y", shows up in these fields.
        QCOMPARE(records.next(), sheet::CsvRecords::Status::Record);
        QCOMPARE(records.fields(), (QList<QByteArray>{"c", "d"}));
        QCOMPARE(records.number(), 3);
        // The open quote runs to the end of the input, line break included, so the call after this
        // one finds nothing left.
        QCOMPARE(records.next(), sheet::CsvRecords::Status::Unclosed);
        QCOMPARE(records.number(), 4);
        QCOMPARE(records.next(), sheet::CsvRecords::Status::End);
    }

    void quotedRecordsReadBack_data()
    {
        QTest::addColumn<QList<QByteArray>>("fields");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain") << QList<QByteArray>{"a", "b"} << QByteArray("a;b");
        // The writer quotes a field for a quote anywhere in it, although the reader would take 5"
        // unquoted. The empty last field is written as nothing, leaving the text to end in a
        // separator.
        QTest::newRow("separator, quote, line break")
            << QList<QByteArray>{"a;b", "5\"", "x\r\ny", ""}
            << QByteArray("\"a;b\";\"5\"\"\";\"x\r\ny\";");
        QTest::newRow("a quote at the start")
            << QList<QByteArray>{"\"q"} << QByteArray("\"\"\"q\"");
    }
    void quotedRecordsReadBack()
    {
        QFETCH(QList<QByteArray>, fields);
        QFETCH(QByteArray, text);
        QCOMPARE(sheet::recordText(fields, ';'), text);
        // recordText() leaves out the line end, so it is added here before reading back.
        QCOMPARE(sheet::splitRecords(text + "\r\n", ';'), Records{fields});
    }

    void separator_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<char>("expected");
        // Only the header line is counted: it has two semicolons to one comma, and the four commas
        // of the second line must not tip the choice.
        QTest::newRow("semicolon") << QByteArray("a;b;c,d\r\n1,2,3,4,5") << ';';
        QTest::newRow("comma") << QByteArray("a,b,c") << ',';
        QTest::newRow("tab") << QByteArray("a\tb\tc;d") << '\t';
        QTest::newRow("separators in quotes do not count") << QByteArray("\"a;b;c\",d\r\n") << ',';
        // With no separator in the header the answer falls back to ';', whatever the data lines
        // hold.
        QTest::newRow("one column") << QByteArray("a\r\nb,c,d") << ';';
        // The two commas come after 200,000 bytes, and 36,000 semicolons follow in the data lines.
        // Giving up before the header's end, or counting beyond it, would both lead to ';'.
        QTest::newRow("header line longer than a read piece")
            << QByteArray(200'000, 'h') + ",x,y\r\n" + QByteArray("1;2;3;4;5\r\n").repeated(9000)
            << ',';
    }
    // From the text, and from a device that is peeked at and left where it stood.
    void separator()
    {
        QFETCH(QByteArray, header);
        QFETCH(char, expected);
        QCOMPARE(sheet::detectSeparator(header), expected);
        QBuffer buffer(&header);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(sheet::detectSeparator(buffer), expected);
        // The caller can go on to read the records from the same device without seeking back.
        QCOMPARE(buffer.pos(), 0);
    }

    void encoding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<sheet::Encoding>("encoding");
        QTest::addColumn<bool>("mark");
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF") + u"Название"_s.toUtf8() << sheet::Encoding::Utf8 << true;
        QTest::newRow("UTF-8") << u"Название;Вес"_s.toUtf8() << sheet::Encoding::Utf8 << false;
        QTest::newRow("Windows-1251") << cp(u"Название;Вес"_s) << sheet::Encoding::Cp1251 << false;
        // Pure ASCII is the same bytes in both encodings; it is reported as UTF-8.
        QTest::newRow("ASCII") << QByteArray("Model;Weight") << sheet::Encoding::Utf8 << false;
        // Five of the six bytes remain, so the last letter lacks its second byte. Text that is not
        // valid UTF-8 to its very end counts as Windows-1251.
        QTest::newRow("UTF-8 cut in the middle of a letter")
            << u"Вес"_s.toUtf8().chopped(1) << sheet::Encoding::Cp1251 << false;
    }
    void encoding()
    {
        QFETCH(QByteArray, text);
        QFETCH(sheet::Encoding, encoding);
        QFETCH(bool, mark);
        // Past the first read piece, so that the stream's detection reads on.
        QByteArray long_ = QByteArray(70'000, 'a') + text;
        QBuffer buffer(&long_);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const sheet::DetectedEncoding detected = sheet::detectEncoding(mark ? text : long_);
        QCOMPARE(detected.encoding, encoding);
        QCOMPARE(detected.byteOrderMark, mark);
        // The mark counts only at the start of the text. In long_ it would stand behind 70,000
        // letters, so the row with the mark is checked from its bytes alone.
        if (!mark)
            QCOMPARE(sheet::detectEncoding(buffer).encoding, encoding);
    }

    void programText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("changed");
        QTest::newRow("Windows-1251 characters stay")
            << u"«Кнопка» “ёлка” – — … № €"_s << u"«Кнопка» “ёлка” – — … № €"_s << false;
        QTest::newRow("hyphens and dashes")
            << u"Wi\u2011Fi \u2010 a\u2012b \u2212 5"_s << u"Wi-Fi - a-b - 5"_s << true;
        QTest::newRow("quotes and primes") << u"5\u2033 \u201Bx\u2032"_s << u"5\" 'x'"_s << true;
        // The thin and the narrow no-break space become plain spaces, while the zero-width one
        // vanishes without leaving a gap.
        QTest::newRow("spaces and invisible ones")
            << u"a\u2009b\u200Bc\u202Fd"_s << u"a bc d"_s << true;
        QTest::newRow("letters with accents") << u"Café Ñandú"_s << u"Cafe Nandu"_s << true;
        QTest::newRow("signs") << u"3×4 ½ 10²"_s << u"3x4 1/2 102"_s << true;
        // Each character without an equivalent gives one '?', also the emoji, which takes two
        // UTF-16 units and four UTF-8 bytes.
        QTest::newRow("no equivalent") << u"漢字 😀!"_s << u"?? ?!"_s << true;
        // CR LF is one break and gives one space, not two.
        QTest::newRow("line breaks") << u"a\r\nb\nc\rd"_s << u"a b c d"_s << true;
        QTest::newRow("control characters") << u"a\u0000b\u001Ac\td"_s << u"a b c\td"_s << true;
    }
    void programText()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QFETCH(bool, changed);
        // Starting from the opposite value makes the test fail if the flag is left unwritten, for
        // "changed" and "unchanged" rows alike.
        bool turned = !changed;
        QCOMPARE(
            text::toScreen(sheet::toProgramText(cell.toUtf8(), sheet::Encoding::Utf8, &turned)),
            expected);
        QCOMPARE(turned, changed);
    }

    void windows1251Cells()
    {
        bool changed = false;
        // The length is given because the first byte is NUL, which would otherwise end the
        // literal. That NUL becomes a space in the result, as the CR LF does.
        const QByteArray cell = cp(u"Вес\r\n90 г"_s) + QByteArray("\0x", 2);
        QCOMPARE(sheet::toProgramText(cell, sheet::Encoding::Cp1251, &changed),
                 cp(u"Вес 90 г x"_s));
        QVERIFY(changed);
        // The flag is still true from the call above, so this also checks that an unchanged cell
        // sets it back to false.
        QCOMPARE(sheet::toProgramText(cp(u"ёлка"_s), sheet::Encoding::Cp1251, &changed),
                 cp(u"ёлка"_s));
        QVERIFY(!changed);
    }

    void transliteration_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Latin") << u"Nokia 3310"_s << 96 << QByteArray("nokia-3310");
        QTest::newRow("Cyrillic") << u"Щука Жёлтая-Юла, объём"_s << 96
                                  << QByteArray("shchuka-zheltaya-yula-obem");
        // Each run of characters other than letters and digits becomes a single '-', and runs at
        // either end are dropped.
        QTest::newRow("runs of other characters")
            << u"  «Кванта» K-100 (2005) !!"_s << 96 << QByteArray("kvanta-k-100-2005");
        QTest::newRow("Ukrainian letters") << u"Київ Ґанок"_s << 96 << QByteArray("kiyiv-ganok");
        // A name with no usable character still has to give a file name, hence the fixed word.
        QTest::newRow("nothing left") << u"—?—"_s << 96 << QByteArray("phone");
        // The full text would be "abcd-efgh"; five bytes of it are "abcd-", and the '-' left at
        // the end goes too.
        QTest::newRow("cut, no '-' at the end") << u"abcd efgh"_s << 5 << QByteArray("abcd");
    }
    void transliteration()
    {
        QFETCH(QString, model);
        QFETCH(int, maxBytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(sheet::transliterated(cp(model), maxBytes), expected);
    }

    void dataFileReadsBackAsWritten()
    {
        // The zero byte in the middle needs the explicit length and shows that the photo is not
        // cut at a NUL on its way through the hex text.
        const QByteArray photo("\xFF\xD8\x00\x7F\xAB", 5);
        const QList<QByteArray> lines{cp(u"Вес=90 г"_s), cp(u"Цвет=[синий]"_s)};
        const QByteArray content = sheet::dataFileText(cp(u"Сименс A=1"_s), lines, photo);
        QVERIFY(content.startsWith(cp(u"[общие]\r\nНазвание=Сименс A=1\r\nВес=90 г\r\n"_s)));
        QVERIFY(content.endsWith("[File]\r\nFoto_1=FFD8007FAB\r\n"));
        const DataFile file(content);
        // The model name holds an '=' itself, so the line must be split at its first '=' only.
        QCOMPARE(file.modelName(), cp(u"Сименс A=1"_s));
        // The name's own line counts along with the two given ones.
        QCOMPARE(file.generalLineCount(), 3);
        catalogue::BlockMemory memory;
        QCOMPARE(file.photo(memory).view(), QByteArrayView(photo));
    }

    void priceMerge_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QByteArrayList>("models");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArrayList>("shadowed");
        QTest::newRow("new list") << QByteArray() << QByteArrayList{"A"}
                                  << QByteArray("A;1;2;3;\r\n") << QByteArrayList{};
        // Lines of other models keep their bytes, LF ends included; only written lines end in CR
        // LF. A model not yet in the list goes to the end.
        QTest::newRow("other lines kept, own line replaced where it stands")
            << QByteArray("head;x;\nA;9;9;9;\nB;5;\n") << QByteArrayList{"A", "C"}
            << QByteArray("head;x;\nA;1;2;3;\r\nB;5;\nC;1;2;3;\r\n") << QByteArrayList{};
        // Ctrl-Z ends the list: new lines go before it and what follows it is kept. "B;5;" first
        // gets a line end, or the new line would run into it.
        QTest::newRow("last line without its end, Ctrl-Z after it")
            << QByteArray("B;5;\x1atrailer") << QByteArrayList{"A"}
            << QByteArray("B;5;\r\nA;1;2;3;\r\n\x1atrailer") << QByteArrayList{};
        // A price lookup can stop at an earlier line that merely contains the name, as "Nokia
        // 3310i" contains "Nokia 3310", so the shorter name has to come first.
        QTest::newRow("a longer name before it moves it to the front")
            << QByteArray("Nokia 3310i;7;7;7;\r\n") << QByteArrayList{"Nokia 3310"}
            << QByteArray("Nokia 3310;1;2;3;\r\nNokia 3310i;7;7;7;\r\n") << QByteArrayList{};
        // Both names occur in "AB1x", so both move ahead of it, and "AB" also occurs in "AB1", so
        // it must be the first of the two.
        QTest::newRow("shorter names first among the moved")
            << QByteArray("AB1x;7;\r\n") << QByteArrayList{"AB1", "AB"}
            << QByteArray("AB;1;2;3;\r\nAB1;1;2;3;\r\nAB1x;7;\r\n") << QByteArrayList{};
        // Z's line has Q as its prices and Q's line has Z, so whichever comes first hides the
        // other. Z is put first here and Q is reported as shadowed.
        QTest::newRow("each name in the other's prices: one cannot be helped")
            << QByteArray() << QByteArrayList{"Q=Z", "Z=Q"}
            << QByteArray("Z;Q;Q;Q;\r\nQ;Z;Z;Z;\r\n") << QByteArrayList{"Q"};
    }
    void priceMerge()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QByteArrayList, models);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArrayList, shadowed);
        // "model=price" gives all three columns that price; a plain model gets 1, 2 and 3.
        std::vector<sheet::PriceLine> lines;
        for (const QByteArray &entry : models) {
            const QByteArrayList parts = entry.split('=');
            if (parts.size() == 2)
                lines.push_back({parts[0], parts[1], parts[1], parts[1]});
            else
                lines.push_back({entry, "1", "2", "3"});
        }
        const sheet::MergedPrices merged = sheet::mergePrices(existing, lines);
        QCOMPARE(merged.text, expected);
        QCOMPARE(QByteArrayList(merged.shadowed), shadowed);
        // Reading the merged text back through PriceList checks what the order of lines is for:
        // each model's lookup must reach its own line. Shadowed models are left out, as their
        // lookup ends in another line.
        const PriceList list = PriceList::fromBytes(merged.text);
        for (const sheet::PriceLine &line : lines) {
            if (!shadowed.contains(line.model))
                QCOMPARE(list.price(line.model, 3), line.fresh);
        }
    }
};

QTEST_GUILESS_MAIN(TestSheet)
#include "test_sheet.moc"
