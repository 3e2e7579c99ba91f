// The widget-free half of printing: the abbreviations of printed texts, the print replacement
// list as it stands in its file, the bitmap side file and the comparison report's layout.

#include "ini/IniFiles.h"
#include "printing/model/Abbreviate.h"
#include "printing/model/ComparisonReport.h"
#include "printing/model/JpegToBmp.h"
#include "report/Report.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Text.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <unistd.h>

using text::cp;
using namespace Qt::StringLiterals;

namespace {

constexpr qreal PointsPerMm = 72.0 / 25.4;

} // namespace

class TestPrintingModel : public QObject {
    Q_OBJECT

private slots:
    void abbreviate_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("printed");
        const QByteArray none;
        // Three entries for three rules: a value that the fixed table shortens further, an empty
        // value, and one of 50 characters that is over the length limit of 45.
        const QByteArray list = cp("[ALL]\r\nмоноблок = Моно-блок часов\r\nпусто=\r\nДлинное=") +
                                QByteArray(50, 'x') + "\r\n";
        QTest::newRow("empty") << QByteArray() << list << QByteArray();
        QTest::newRow("hours") << cp("12 часов") << none << cp("12 ч.");
        QTest::newRow("hours, genitive") << cp("2 часа") << none << cp("2 ч");
        QTest::newRow("minutes") << cp("5 минут") << none << cp("5 м.");
        // The table matches parts of words as well, so the ending after the match stays in the
        // printed text.
        QTest::newRow("inside a word") << cp("минуты") << none << cp("м.ы");
        // The shorter text of row 14 also stands at the start of this one. If it were replaced
        // first, the result would be "gsm 900,1800, GSM 1900" and the longer row could no longer
        // match.
        QTest::newRow("row 13 before 14")
            << cp("GSM 900, GSM 1800, GSM 1900") << none << cp("gsm 900-1900");
        QTest::newRow("row 14") << cp("GSM 900, GSM 1800") << none << cp("gsm 900,1800");
        QTest::newRow("two rows") << cp("Количество цветов") << none << cp("Кол-во цв.");
        QTest::newRow("ordinary space before year") << cp("2005 г.") << none << cp("2005 г.");
        QTest::newRow("no-break space before year")
            << QByteArray("2005\xA0") + cp("г.") << none << QByteArray("2005");
        QTest::newRow("yes marker") << cp("#Да#") << none << cp("Да");
        QTest::newRow("Edition") << cp("Limited Edition") << none << cp("Limited ed");
        QTest::newRow("edition") << cp("edition") << none << cp("ed");
        // The fixed table minds the case, unlike the keys of the replacement list.
        QTest::newRow("EDITION kept") << cp("EDITION") << none << cp("EDITION");
        // The whole run of spaces has to go, not just the one next to the unit.
        QTest::newRow("run of spaces before Kb") << cp("512   Кб") << none << cp("512Кб");
        QTest::newRow("row 3 then row 4")
            << cp("(Поддержка стерео FM-радио через стерео FM-радио гарнитуру (аксессуар))") << none
            << cp("(через гарн.)");
        QTest::newRow("list key in another case, then the table")
            << cp("МОНОБЛОК") << list << cp("Моно-блок ч.");
        // An entry without a value counts as no entry, so the text prints as it is and not as an
        // empty cell.
        QTest::newRow("list entry with empty value") << cp("пусто") << list << cp("пусто");
        QTest::newRow("list matches the whole text only")
            << cp("моноблок с камерой") << list << cp("моноблок с камерой");
        QTest::newRow("list value cut too") << cp("длинное") << list << QByteArray(45, 'x');
        QTest::newRow("45 kept whole") << QByteArray(45, 'a') << none << QByteArray(45, 'a');
        QTest::newRow("46 loses the last")
            << QByteArray(45, 'a') + 'b' << none << QByteArray(45, 'a');
        // The text has 40 + 5 + 2 = 47 characters, but after the abbreviation 40 + 2 + 2 = 44,
        // which fits. Cutting at 45 first would have lost the "zz".
        QTest::newRow("cut after the table") << QByteArray(40, 'a') + cp("часов") + "zz" << none
                                             << QByteArray(40, 'a') + cp("ч.") + "zz";
    }

    void abbreviate()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, printed);
        QCOMPARE(Abbreviate(text, *TMemIniFile::fromBytes(list)), printed);
    }

    void abbreviationTableKeepsItsBytes()
    {
        const auto &table = AbbreviationTable();
        QCOMPARE(table.front().first, cp("часов"));
        QCOMPARE(table.back(), std::make_pair(cp("часа"), cp("ч")));
        // Written as raw bytes, because a no-break space looks like an ordinary one in the source
        // and could be swapped unnoticed.
        QCOMPARE(table.at(10).first, QByteArray("\xA0\xE3."));
        QCOMPARE(table.at(20).first, QByteArray(" \xCA\xE1"));
        // A replacement that contained its own searched text would match again in its own result,
        // and a search repeated until nothing is found would not end.
        for (const auto &[searched, replacement] : table)
            QVERIFY2(!replacement.contains(searched), searched.constData());
    }

    void replacementListFollowsTheFile()
    {
        QTemporaryDir dir;
        const QString appDir = dir.path() + u'/';
        const QString file = appDir + PrintReplacementList::FileName();
        PrintReplacementList list(appDir);
        // Without a file the list is empty and the caller's default comes back; there is no
        // failure.
        QCOMPARE(list.Current().ReadString("ALL", "a", "none"), QByteArray("none"));

        testfiles::writeFile(file, "[ALL]\r\na=first\r\n");
        QCOMPARE(list.Current().ReadString("ALL", "a", {}), QByteArray("first"));
        // The counter shows that asking again for an unchanged file does not read it a second
        // time.
        const int readings = list.Readings();
        QCOMPARE(list.Current().ReadString("ALL", "a", {}), QByteArray("first"));
        QCOMPARE(list.Readings(), readings);

        // Same size, written in place within the same second: the times or the size give it away.
        testfiles::writeFile(file, "[ALL]\r\na=other\r\n");
        QCOMPARE(list.Current().ReadString("ALL", "a", {}), QByteArray("other"));
        // Here the file is replaced by another one of the same size under the same name, as
        // editors often do when they save.
        testfiles::writeFile(file + u".new"_s, "[ALL]\r\na=third\r\n");
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(file + u".new"_s, file));
        QCOMPARE(list.Current().ReadString("ALL", "a", {}), QByteArray("third"));
        // Written in place through a link from another folder, with the same size and the
        // modification time put back.
        QVERIFY(QDir(appDir).mkdir(u"elsewhere"_s));
        const QString link = appDir + u"elsewhere/link.ini"_s;
        // This is a hard link, a second name for the same file, so writing through it changes the
        // list without touching the name or folder that the list knows.
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()) ==
                0);
        const QDateTime modified = QFileInfo(file).lastModified();
        {
            QFile through(link);
            QVERIFY(through.open(QIODevice::ReadWrite));
            // "[ALL]\r\n" takes 7 bytes and "a=" two more, so the value starts at 9. "fifth" is as
            // long as "third", so it replaces it without changing the size.
            QVERIFY(through.seek(9));
            QCOMPARE(through.write("fifth"), 5);
            QVERIFY(through.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        QCOMPARE(list.Current().ReadString("ALL", "a", {}), QByteArray("fifth"));
        QVERIFY(QFile::remove(file));
        // Removing the file brings the defaults back; the entries read last are not kept.
        QCOMPARE(list.Current().ReadString("ALL", "a", "none"), QByteArray("none"));
    }

    void bmpFileName_data()
    {
        QTest::addColumn<QString>("jpeg");
        QTest::addColumn<QString>("bmp");
        QTest::newRow("jpg") << u"/a/temp.jpg"_s << u"/a/temp.bmp"_s;
        QTest::newRow("two dots") << u"/a/x.y.jpeg"_s << u"/a/x.y.bmp"_s;
        // The dot belongs to the folder and not to the file name, so the extension is added at the
        // end instead of replacing everything after "/a".
        QTest::newRow("none") << u"/a.b/temp"_s << u"/a.b/temp.bmp"_s;
    }

    void bmpFileName()
    {
        QFETCH(QString, jpeg);
        QFETCH(QString, bmp);
        QCOMPARE(BmpFileName(jpeg), bmp);
    }

    void jpegToBmpWritesAWindowsBitmap()
    {
        QTemporaryDir dir;
        const QString jpeg = dir.filePath(u"temp.jpg"_s);
        const QString bmp = dir.filePath(u"temp.bmp"_s);
        testfiles::writeFile(jpeg, solidJpeg(QSize(33, 20), QColor(200, 40, 40)));
        JpegToBmp(jpeg);
        const QByteArray bytes = testfiles::readFile(bmp);
        QVERIFY(bytes.startsWith("BM"));
        // A Windows bitmap keeps its bits per pixel at byte 28: 14 bytes of file header and 14
        // into the info header. The expected 24 means three bytes per pixel and no palette.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
        const QImage image = QImage::fromData(bytes, "BMP");
        QCOMPARE(image.size(), QSize(33, 20));
        // JPEG is lossy, so the red of 200 may come back slightly changed.
        QVERIFY(qAbs(qRed(image.pixel(16, 10)) - 200) < 8);

        // A photo that does not decode leaves no picture behind, not the one before.
        testfiles::writeFile(jpeg, "no jpeg");
        JpegToBmp(jpeg);
        // The file is still there but no longer readable as an image, so a reader cannot take it
        // for the photo of the earlier phone.
        QVERIFY(QFileInfo::exists(bmp));
        QVERIFY(QImage(bmp).isNull());
    }

    void templateLaysOutTheSheet()
    {
        report::Report report;
        report::UserDataset dataset;
        comparison::DesignComparisonReport(report, dataset);
        // The designed count is checked before the test puts its own three rows in its place.
        QCOMPARE(dataset.RangeEndCount, comparison::DesignedRangeEndCount);
        const report::Page &page = *report.pages().front();
        QVERIFY(page.usePrinterMargins);
        QCOMPARE(page.paper.id(), QPageSize::A4);
        QCOMPARE(page.orientation, QPageLayout::Portrait);
        for (int n = 1; n <= 6; ++n) {
            auto *picture =
                report.findObject<report::PictureView>("PICTURE" + QByteArray::number(n));
            QVERIFY(picture);
            // The first picture is wider than its place and the others taller, so both ways of
            // fitting are covered.
            picture->setImage(
                QImage(n == 1 ? QSize(200, 100) : QSize(50, 200), QImage::Format_RGB32));
        }
        // Counts how often the dataset moved on, starting at 0. Each memo prints its name and this
        // number, so the last of three rows prints "EL_7 2".
        int row = 0;
        dataset.OnNext = [&row] {
            ++row;
        };
        report.OnGetValue = [&row](const QByteArray &name, QByteArray &value) {
            value = name + ' ' + QByteArray::number(row);
        };
        dataset.RangeEndCount = 3;
        report.prepareReport();

        const report::PreparedDocument &document = report.preparedPages();
        QCOMPARE(document.pageCount(), 1);
        const report::PreparedPage &sheet = document.pages().front();
        // Three rows of seven boxes: the field name and six phones.
        QCOMPARE(sheet.boxes.size(), size_t(3 * 7));
        // The scales across and down differ slightly, 1.022 against 1.015, so a position must use
        // the one for its own direction.
        const qreal unitX = 72.0 * 1.022 / 93.0;
        const qreal unitY = 72.0 * 1.015 / 93.0;
        const qreal top = 5 * PointsPerMm; // the printable area without a printer
        QCOMPARE(sheet.boxes.front().rect.left(), 30 * unitX);
        // The sixth phone column starts at 153 + 5 * 95 = 628 and is 95 wide, so it ends at 723.
        QCOMPARE(sheet.boxes.at(6).rect.right(), 723 * unitX);
        QCOMPARE(sheet.boxes.front().rect.top(), top + 122 * unitY);
        // Box 7 is the first of the second row, and rows are 15 units high.
        QCOMPARE(sheet.boxes.at(7).rect.top(), top + (122 + 15) * unitY);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(sheet.boxes.at(size_t(k + 1)).rect.left(), (153 + 95 * k) * unitX);

        QCOMPARE(sheet.images.size(), size_t(6));
        const QRectF wide = sheet.images.front().rect;
        // An image of 200 x 100 in a place of 94 x 114 is limited by the width, and its height is
        // half of that. Both use unitX, since the proportions are kept.
        QCOMPARE(wide.width(), 94 * unitX);
        QCOMPARE(wide.height(), 47 * unitX);
        QCOMPARE(wide.center(),
                 QRectF(153 * unitX, top + 4 * unitY, 94 * unitX, 114 * unitY).center());
        const QRectF tall = sheet.images.at(1).rect;
        // An image of 50 x 200 is limited by the height instead and stays centred across its
        // column, which starts at 153 + 95 = 248.
        QCOMPARE(tall.height(), 114 * unitY);
        QCOMPARE(tall.center().x(), (248 + 47) * unitX);

        QCOMPARE(sheet.lineText(sheet.lines.front()), u"EL_0 0"_s);
        QVERIFY(sheet.text.contains(u"EL_7 2"_s));
        // Six phones use the names EL_2 to EL_7, so the sheet must not ask for a seventh.
        QVERIFY(!sheet.text.contains(u"EL_8"_s));
    }
};

QTEST_MAIN(TestPrintingModel)
#include "test_printing_model.moc"
