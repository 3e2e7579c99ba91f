// The catalogue's files when something other than a plain file stands at their names, and when
// a write fails at any of its steps.

#include "catalogue/PriceList.h"
#include "catalogue/datamodule/udmData.h"
#include "tests/support/FileFaults.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testfiles::readFile;
using testfiles::writeFile;

namespace {

// A program folder with one phone in its data folder and an empty price list, and a file
// outside the data folder that nothing may write.
class AppFolder {
public:
    AppFolder()
    {
        QVERIFY(m_dir.isValid());
        // The member initializers have run before this body, so photo and the temporary folder are
        // ready to use here. Foto_1 holds the photo as hex digits, and text::cp() turns the UTF-8
        // literal into the code page of the data files.
        writeFile(dataDir() + u"a.txt"_s,
                  text::cp("[общие]\r\nНазвание=A\r\n[File]\r\nFoto_1=") + photo.toHex() + "\r\n");
        writeFile(path(u"Price.csv"_s), "");
        writeFile(path(u"precious"_s), "precious");
    }

    // Ends in a slash, so dataDir() and path() can join names to it directly.
    QString appDir() const { return m_dir.path() + u'/'; }
    QString dataDir() const { return appDir() + u"data/"_s; }
    QString path(const QString &name) const { return appDir() + name; }

    // Loads as the program does; gives the loading error, empty for none.
    QString load()
    {
        // The module is stored before loading starts, so after an error a test can still look at
        // the phones it kept.
        data = std::make_unique<TdmData>(appDir(), false);
        try {
            data->DataModuleCreate();
        } catch (const AppError &e) {
            return e.message();
        }
        return {};
    }

    const QByteArray photo = makeJpeg(8, 8);
    std::unique_ptr<TdmData> data;

private:
    // Removes the folder and all that a test left in it when the AppFolder goes.
    QTemporaryDir m_dir;
};

using Setup = std::function<void(const AppFolder &app)>;

// Makes a symbolic link standing at name. A failed check returns from this helper alone and marks
// the test as failed.
void link(const QString &target, const QString &name)
{
    QVERIFY2(QFile::link(target, name), qPrintable(name));
}

// Makes a pipe that nobody writes to. A plain blocking open of it for reading would wait without
// end, so a loader that opened it that way would hang the test.
void fifo(const QString &name)
{
    QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
}

// True if name is a regular file of its own. lstat() looks at the link itself, not at its target,
// so a symbolic link fails S_ISREG. A hard link to another file passes that test but has a link
// count of 2, hence the last condition.
bool isPlainFile(const QString &name)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(name).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_nlink == 1;
}

// Hidden and system entries are listed too, so a temporary file left by a failed write shows
// whatever its name or kind. Sorting by name makes two listings comparable.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Qt Test runs a slot once for each row its _data twin adds. Every run builds its own AppFolder,
// so no row sees the files of another.
class TestCatalogueFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loaderReplacesLinksAndRefusesPipes_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("error"); // %1 stands for the data folder
        QTest::newRow("scratch photo links to another file") << Setup([](const AppFolder &app) {
            link(app.path(u"precious"_s), app.dataDir() + u"temp.jpg"_s);
        }) << QString();
        // Both names share one file here, so writing temp.jpg in place would change "precious" as
        // well. The loader has to put a new file at the name instead.
        QTest::newRow("scratch photo hard-linked to another file")
            << Setup([](const AppFolder &app) {
                   QCOMPARE(::link(QFile::encodeName(app.path(u"precious"_s)).constData(),
                                   QFile::encodeName(app.dataDir() + u"temp.jpg"_s).constData()),
                            0);
               })
            << QString();
        QTest::newRow("scratch photo is a pipe")
            << Setup([](const AppFolder &app) { fifo(app.dataDir() + u"temp.jpg"_s); })
            << QString();
        QTest::newRow("price list is a pipe") << Setup([](const AppFolder &app) {
            // AppFolder has already made a price list, and mkfifo() fails where the name is taken.
            QVERIFY(QFile::remove(app.path(u"Price.csv"_s)));
            fifo(app.path(u"Price.csv"_s));
        }) << u"File access denied"_s;
        // /dev/zero has no end, so a reader that went on until the end of the file would not come
        // back.
        QTest::newRow("price list links to /dev/zero") << Setup([](const AppFolder &app) {
            QVERIFY(QFile::remove(app.path(u"Price.csv"_s)));
            link(u"/dev/zero"_s, app.path(u"Price.csv"_s));
        }) << u"File access denied"_s;
        QTest::newRow("data file is a pipe")
            << Setup([](const AppFolder &app) { fifo(app.dataDir() + u"b.txt"_s); })
            << u"Cannot open file \"%1b.txt\". Not a regular file"_s;
        QTest::newRow("data file links to /dev/zero")
            << Setup([](const AppFolder &app) { link(u"/dev/zero"_s, app.dataDir() + u"b.txt"_s); })
            << u"Cannot open file \"%1b.txt\". Not a regular file"_s;
    }

    void loaderReplacesLinksAndRefusesPipes()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, error);
        AppFolder app;
        setup(app);
        // QString::arg() warns when its text has no marker, so only the messages with %1 go
        // through it. "File access denied" is compared as it stands.
        QCOMPARE(app.load(), error.contains(u"%1"_s) ? error.arg(app.dataDir()) : error);
        QCOMPARE(readFile(app.path(u"precious"_s)), QByteArray("precious"));
        // The rows without an error are those with something odd at temp.jpg. It must now be a new
        // plain file with the phone's photo, and the phone must have loaded.
        if (error.isEmpty()) {
            QVERIFY(isPlainFile(app.dataDir() + u"temp.jpg"_s));
            QCOMPARE(readFile(app.dataDir() + u"temp.jpg"_s), app.photo);
            QCOMPARE(app.data->Phones.size(), size_t(1));
        }
    }

    void nameListReplacesALink()
    {
        AppFolder app;
        link(app.path(u"precious"_s), app.path(u"Price_new.csv"_s));
        // An empty list still writes the heading line, which is all the file should hold.
        WriteNameList(app.appDir(), {});
        QVERIFY(isPlainFile(app.path(u"Price_new.csv"_s)));
        QCOMPARE(readFile(app.path(u"Price_new.csv"_s)),
                 text::cp("Наименование;закупка;б/у;новые;\r\n"));
        QCOMPARE(readFile(app.path(u"precious"_s)), QByteArray("precious"));
    }

    // Each step of each write fails in turn, as on a full disk.
    void failedStepKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("nameList"); // else the loader's scratch photo
        QTest::addColumn<files::Step>("step");
        using enum files::Step;
        // The test wants exactly one failure, so a row makes sense only for a step its write
        // really reaches. Flush is listed for the name list alone.
        for (const files::Step step : {Create, Write, Flush, Close, Rename})
            QTest::addRow("name list, %s", files::stepName(step)) << true << step;
        for (const files::Step step : {Create, Write, Close, Rename})
            QTest::addRow("scratch photo, %s", files::stepName(step)) << false << step;
    }

    void failedStepKeepsTheOldFile()
    {
        QFETCH(bool, nameList);
        QFETCH(files::Step, step);
        AppFolder app;
        const QString target =
            nameList ? app.path(u"Price_new.csv"_s) : app.dataDir() + u"temp.jpg"_s;
        writeFile(target, "old bytes");
        // Taken once the old file is in place, so the comparison at the end finds both a lost file
        // and a leftover one.
        const QStringList before = entriesOf(app.appDir()) + entriesOf(app.dataDir());
        QString error;
        {
            // The fault lives in this block only, so it is gone before the files are read back.
            const files::InjectedFault full(step, 1, ENOSPC);
            if (nameList) {
                try {
                    WriteNameList(app.appDir(), {});
                } catch (const AppError &e) {
                    error = e.message();
                }
            } else {
                error = app.load();
            }
            // Shows that the chosen step was reached, and that it was not tried and failed a
            // second time.
            QCOMPARE(full.failures(), 1);
        }
        const QString reason = qt_error_string(ENOSPC);
        // The two writers word their errors differently. arg() with both values fills the markers
        // in one pass, so a percent sign in the path cannot be taken for a marker.
        QCOMPARE(error, (nameList ? u"File access denied: \"%1\". %2"_s
                                  : u"Cannot create file \"%1\". %2"_s)
                            .arg(target, reason));
        QCOMPARE(readFile(target), QByteArray("old bytes"));
        QCOMPARE(entriesOf(app.appDir()) + entriesOf(app.dataDir()), before);
    }
    // The scratch photo is written for the first phone and once more, for the last phone, when
    // the load ends. When that last write fails, every phone stays and the write's error is
    // raised; the scratch photo keeps what the first write left.
    void failedLastScratchWriteKeepsEveryPhone_data()
    {
        QTest::addColumn<files::Step>("step");
        using enum files::Step;
        for (const files::Step step : {Create, Write, Close, Rename})
            QTest::addRow("%s", files::stepName(step)) << step;
    }

    void failedLastScratchWriteKeepsEveryPhone()
    {
        QFETCH(files::Step, step);
        AppFolder app;
        // With a.txt this makes three phones. Their 4x4 photo differs from the 8x8 one of a.txt,
        // so the scratch photo's bytes tell which write they came from.
        for (const QString &name : {u"b.txt"_s, u"c.txt"_s})
            writeFile(app.dataDir() + name, text::cp("[общие]\r\nНазвание=B\r\n[File]\r\nFoto_1=") +
                                                makeJpeg(4, 4).toHex() + "\r\n");
        QString error;
        {
            // The 2 lets the write for a.txt through and fails the step in the second write, the
            // one for c.txt at the end of the load.
            const files::InjectedFault full(step, 2, ENOSPC);
            error = app.load();
            QCOMPARE(full.failures(), 1);
        }
        const QString scratch = app.dataDir() + u"temp.jpg"_s;
        QCOMPARE(error, u"Cannot create file \"%1\". %2"_s.arg(scratch, qt_error_string(ENOSPC)));
        QCOMPARE(app.data->Phones.size(), size_t(3));
        QCOMPARE(readFile(scratch), app.photo);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueFiles)
#include "test_catalogue_files.moc"
