// The program's write paths on a file system that is really full: scripts/fulldisk-check mounts
// a small tmpfs, names it in KANTELION_FULL_DISK and runs this. Each case lays its files while
// there is room, fills the disk, runs the write and checks that its folder is exactly as before
// and that the stated message names the reason.

#include "catalogue/udmData.h"
#include "ini/IniFiles.h"
#include "report/PdfWriter.h"
#include "settings/FileTools.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/TestFiles.h"
#include "toolkit/Error.h"
#include "toolkit/Text.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testfiles::writeFile;

namespace {

// Writes into a filler file until the file system refuses; removed again on destruction.
class FullDisk {
public:
    explicit FullDisk(const QString &root)
        : m_path(QFile::encodeName(root + u"/filler"_s))
    {
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        const int error = errno;
        // The last bytes that fit.
        while (::write(fd, block.constData(), 1) > 0) {
        }
        ::close(fd);
        QCOMPARE(error, ENOSPC);
    }
    ~FullDisk() { ::unlink(m_path.constData()); }

private:
    QByteArray m_path;
};

// Runs one write in the case's folder (with a separator at its end); gives the error it raised.
using Write = std::function<QString(const QString &folder)>;
// Lays the case's files in its folder before the disk is filled.
using Lay = std::function<void(const QString &folder)>;

QString raised(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

const QString NoSpace = qt_error_string(ENOSPC);

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_root = qEnvironmentVariable("KANTELION_FULL_DISK");
        if (m_root.isEmpty())
            QSKIP("KANTELION_FULL_DISK names no small file system to fill "
                  "(scripts/fulldisk-check sets it)");
    }

    void writeOnAFullDiskChangesNothing_data()
    {
        QTest::addColumn<Lay>("lay");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("message"); // %1 stands for the case's folder

        const Lay iniFile = [](const QString &folder) {
            writeFile(folder + u"config_all.ini"_s, "[a]\r\nx=1\r\n");
        };
        QTest::newRow("profile INI key") << iniFile << Write([](const QString &folder) {
            return raised(
                [&] { TIniFile(folder + u"config_all.ini"_s).WriteString("a", "x", "2"); });
        }) << u"Unable to write to %1config_all.ini"_s;
        QTest::newRow("in-memory INI file") << iniFile << Write([](const QString &folder) {
            return raised([&] {
                TMemIniFile file(folder + u"config_all.ini"_s);
                file.WriteString("a", "x", "2");
                file.UpdateFile();
            });
        }) << u"Cannot create file \"%1config_all.ini\". "_s + NoSpace;
        QTest::newRow("name list") << Lay([](const QString &folder) {
            writeFile(folder + u"Price_new.csv"_s, "old");
        }) << Write([](const QString &folder) {
            return raised([&] { WriteNameList(folder, {}); });
        }) << u"File access denied: \"%1Price_new.csv\". "_s + NoSpace;
        QTest::newRow("scratch photo of the loader") << Lay([](const QString &folder) {
            writeFile(folder + u"Price.csv"_s, "");
            writeFile(folder + u"data/temp.jpg"_s, "old");
            writeFile(folder + u"data/a.txt"_s, "[File]\r\nFoto_1=FFD8FFD9\r\n");
        }) << Write([](const QString &folder) {
            return raised([&] { TdmData(folder, false).DataModuleCreate(); });
        }) << u"Cannot create file \"%1data/temp.jpg\". "_s + NoSpace;
        QTest::newRow("replacement, first run") << Lay([](const QString &folder) {
            writeFile(folder + u"a.txt"_s, "old text");
        }) << Write([](const QString &folder) {
            return raised([&] { filetools::ReplaceInFile(folder + u"a.txt"_s, "o", "n"); });
        }) << u"Cannot create file \"%1a.txt.tmp\". "_s + NoSpace;
        QTest::newRow("replacement, second run") << Lay([](const QString &folder) {
            writeFile(folder + u"a.txt"_s, "new text");
            writeFile(folder + u"a.txt.tmp"_s, "old text");
        }) << Write([](const QString &folder) {
            return raised([&] { filetools::ReplaceInFile(folder + u"a.txt"_s, "n", "m"); });
        }) << u"Cannot create file \"%1a.txt\". "_s + NoSpace;
        QTest::newRow("PDF") << Lay([](const QString &folder) {
            writeFile(folder + u"sheet.pdf"_s, "old");
        }) << Write([](const QString &folder) {
            return raised([&] {
                report::PreparedDocument document;
                document.addPage(QSizeF(595, 842));
                report::writePdf(document, folder + u"sheet.pdf"_s);
            });
        }) << u"Не удалось записать файл %1sheet.pdf. "_s + NoSpace;
    }

    void writeOnAFullDiskChangesNothing()
    {
        QFETCH(Lay, lay);
        QFETCH(Write, write);
        QFETCH(QString, message);
        const QString folder =
            m_root + u'/' +
            QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').replace(u',', u'_') +
            u'/';
        QVERIFY(QDir().mkpath(folder));
        lay(folder);
        const testfiles::FolderSnapshot before = testfiles::snapshotOf(folder);
        QString error;
        {
            const FullDisk full(m_root);
            error = write(folder);
        }
        QCOMPARE(error, message.arg(folder));
        QCOMPARE(testfiles::snapshotOf(folder), before);
        QVERIFY(QDir(folder).removeRecursively());
    }

private:
    QString m_root;
};

QTEST_MAIN(TestFullDisk)
#include "test_fulldisk.moc"
