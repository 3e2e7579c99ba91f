/*
 * Checks the conversion between screen text and Windows-1251 bytes and the byte-level helpers for
 * trimming, splitting lines, comparing and collating. Expected bytes are written as escapes or
 * made with the conversion itself, so a fault in the conversion also upsets the comparison tests.
 */
#include "toolkit/text/Lines.h"
#include "toolkit/text/Text.h"

#include <QLocale>
#include <QTest>

class TestText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests and fixes the default locale, which a default-made QLocale
    // or QCollator takes, whatever the machine is set to.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void roundTripOfEveryByte()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b) {
            if (b != 0x98) // the one code that Windows-1251 leaves undefined
                all.append(char(b));
        }
        QCOMPARE(text::fromScreen(text::toScreen(all)), all);
    }

    void screenTextThat1251CannotHoldBecomesQuestionMark()
    {
        // The Chinese character has no 1251 code and becomes one question mark; the Cyrillic
        // letter after it still converts, to E1.
        QCOMPARE(text::fromScreen(QStringLiteral(u"a\u4e2dб")), QByteArray("a?\xe1"));
    }

    void trimmingKeepsNoBreakSpace()
    {
        // The control byte 01 is trimmed like a blank, but A0 stops the trimming on both sides.
        // The escape \xa0 ends before "x" only because x is no hex digit.
        QCOMPARE(text::trimmed(QByteArray("\x01 \t\xa0x y\xa0\r\n ")), QByteArray("\xa0x y\xa0"));
        QCOMPARE(text::trimmed(QByteArray(" \t ")), QByteArray());
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArrayList>("breaks");
        // The last line has no break, so its entry is empty and both lists have equal length.
        QTest::newRow("every kind of break")
            << QByteArray("a\r\nb\nc\rd") << QByteArrayList{"a", "b", "c", "d"}
            << QByteArrayList{"\r\n", "\n", "\r", ""};
        QTest::newRow("a break at the end opens no line")
            << QByteArray("a\r\n") << QByteArrayList{"a"} << QByteArrayList{"\r\n"};
        // LF ends "a", then CR ends an empty line, leaving "b" as the third.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"}
                                             << QByteArrayList{"\n", "\r", ""};
        QTest::newRow("empty lines")
            << QByteArray("\n\r\n") << QByteArrayList{"", ""} << QByteArrayList{"\n", "\r\n"};
        QTest::newRow("no text") << QByteArray() << QByteArrayList{} << QByteArrayList{};
    }
    void lines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArrayList, breaks);
        QByteArrayList seen;
        text::forEachLine(content, [&seen](QByteArrayView, QByteArrayView eol) {
            seen.append(eol.toByteArray());
        });
        QCOMPARE(seen, breaks);
        QCOMPARE(text::splitLines(content), lines);
    }

    // The column latin expects folding of A to Z only, ignoreCase that of Cyrillic letters too.
    void comparisonKinds_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("latin");
        QTest::addColumn<bool>("ignoreCase");
        QTest::newRow("latin") << u"Nokia 3310"_qs << u"NOKIA 3310"_qs << true << true;
        QTest::newRow("cyrillic") << u"фото"_qs << u"ФОТО"_qs << false << true;
        QTest::newRow("yo") << u"ёлка"_qs << u"ЁЛКА"_qs << false << true;
        QTest::newRow("ukrainian") << u"їі"_qs << u"ЇІ"_qs << false << true;
        QTest::newRow("different") << u"abc"_qs << u"abd"_qs << false << false;
        QTest::newRow("length") << u"ab"_qs << u"abc"_qs << false << false;
    }

    void comparisonKinds()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, latin);
        QFETCH(bool, ignoreCase);
        const QByteArray x = text::fromScreen(a), y = text::fromScreen(b);
        QCOMPARE(text::equalsLatinCase(x, y), latin);
        QCOMPARE(text::equalsIgnoreCase(x, y), ignoreCase);
        QVERIFY(text::equalsIgnoreCase(x, x));
    }

    void collationIgnoresCaseAndPlacesYoWithE()
    {
        QCOMPARE(text::collate(text::cp("abc"), text::cp("ABC")), 0);
        // In Unicode ё (0451) comes after ж (0436), so comparing code points would give the
        // opposite order.
        QVERIFY(text::collate(text::cp("ёж"), text::cp("жук")) < 0);
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
