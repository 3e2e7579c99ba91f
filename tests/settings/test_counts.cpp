// Counts stated in the settings files: an absurd count makes a page of what the file can hold,
// at once and in little memory, while the entries present still show where they stand. A hang
// here ends in the test's time limit.

#include "app/MAIN.h"
#include "settings/EntryCount.h"
#include "settings/fConfig.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Text.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class Program {
public:
    Program() { form = std::make_unique<TMainForm>(folder.filePath(u"kantelion"_s)); }

    QString write(const QString &name, const QString &content) const
    {
        QString path = folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text::fromScreen(content).replace("\n", "\r\n"));
        return path;
    }

    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
};

} // namespace

class CountsTest : public QObject {
    Q_OBJECT

private slots:
    void entryCountStopsAtWhatTheFileHolds_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("stated");
        QTest::addColumn<int>("pageLimit");
        QTest::addColumn<int>("expected");
        const QString threeLines = u"[Tab]\nCount=9\nKey_1=a"_s;
        QTest::newRow("within the page's limit") << threeLines << 9 << 10 << 9;
        QTest::newRow("past the limit, few lines") << threeLines << 2'000'000'000 << 10 << 10;
        QTest::newRow("largest count, no limit") << threeLines << 2'147'483'647 << 0 << 3;
        QTest::newRow("negative") << threeLines << -5 << 10 << 0;
        QTest::newRow("more lines than the limit")
            << u"[Tab]\n"_s + u"k=v\n"_s.repeated(40) << 1000 << 10 << 41;
    }

    void entryCountStopsAtWhatTheFileHolds()
    {
        QFETCH(QString, content);
        QFETCH(int, stated);
        QFETCH(int, pageLimit);
        QFETCH(int, expected);
        const Program program;
        QCOMPARE(EntryCount(program.write(u"f.txt"_s, content), stated, pageLimit), expected);
        QCOMPARE(EntryCount(program.folder.filePath(u"missing.txt"_s), stated, pageLimit),
                 std::min(std::max(stated, 0), pageLimit));
    }

    void absurdCountsOpenAtOnce_data()
    {
        QTest::addColumn<QString>("count");
        QTest::newRow("two thousand million") << u"2000000000"_s;
        QTest::newRow("largest whole number") << u"2147483647"_s;
    }

    // The window's creation loads parser_2.ini's file list, its known fields into the grid and
    // into the Tab page's choice list; opening a Tab file loads its rows.
    void absurdCountsOpenAtOnce()
    {
        QFETCH(QString, count);
        const Program program;
        program.write(u"parser_2.ini"_s,
                      u"[Files]\nCount=%1\nFile_1=a.ini\n"
                      u"[Pole]\nCount=%1\nKey_1=Вес\nTxt_1=Вес, г\n"_s.arg(count));
        const QString tab =
            program.write(u"tab.txt"_s, u"[Tab]\nCount=%1\nKey_2=k\nNum_2=5\n"_s.arg(count));
        TfmConfig *window = TMDIChild::Create<TfmConfig>(*program.form);
        window->LoadTabFile(tab);

        QVERIFY(window->RadioGroup1->ItemCount() <= 1 + 8);
        QCOMPARE(window->RadioGroup1->Item(1), "a.ini");
        QCOMPARE(window->SpinEdit2->value(), window->SpinEdit2->maximum());
        QCOMPARE(window->sg1->rowCount(), window->SpinEdit2->maximum() + 1);
        QCOMPARE(window->sg1->cell(2, 1), text::cp("Вес"));
        QCOMPARE(window->ComboBox1->count(), window->SpinEdit2->maximum() + 1);
        QCOMPARE(window->SpinEdit3->value(), window->SpinEdit3->maximum());
        QCOMPARE(window->sg2->rowCount(), window->SpinEdit3->maximum() + 1);
        QCOMPARE(window->sg2->cell(2, 2), "k");
        QCOMPARE(window->sg2->cell(4, 2), "5");
    }
};

QTEST_MAIN(CountsTest)
#include "test_counts.moc"
