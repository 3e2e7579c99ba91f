/*
 * Checks reading and replacing whole files against real pipes, sockets, links, folders and files,
 * mostly in a temporary folder that each test makes for itself. Table tests take a Maker that
 * first puts something at the path, then run the call and compare the error code, the content and
 * the folder's entries. The entry lists matter as much as the content, since a replacement goes
 * through a temporary file beside its target and must leave none behind. Failures that a real disk
 * seldom gives come from an InjectedFault, and RecordedSteps shows the order of the steps. The
 * calls return an optional failure, so a negated call means success.
 */
#include "tests/support/FileFaults.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Files.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QDir>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;
using testfiles::readFile;
using testfiles::writeFile;

Q_DECLARE_METATYPE(files::Durability)

namespace {

// Puts something at the path: each row of a table names one way.
using Maker = std::function<void(const QString &path)>;

// The POSIX calls below take the name as bytes in the file system's encoding. Callers use
// constData() of the returned temporary within one expression, as the pointer dies with it.
QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

void makeFifo(const QString &path)
{
    QCOMPARE(::mkfifo(nativeName(path).constData(), 0600), 0);
}

// Binding creates the socket's name in the file system, and that name stays after the descriptor
// is closed, so the path still holds a socket when the test reads it.
void makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = nativeName(path);
    // Strictly less, so that at least one zero byte of the cleared sun_path remains after the name
    // as its terminator.
    QVERIFY(size_t(name.size()) < sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    ::close(fd);
    // Compared only after the close, because a failing QCOMPARE returns at once and would leave
    // the descriptor open.
    QCOMPARE(bound, 0);
}

// The target is captured by value because the maker runs later, in the test function, when the
// row's temporary string is gone. The target need not exist, which is how dangling links are made.
Maker linkTo(const QString &target)
{
    return [target](const QString &path) {
        QVERIFY(QFile::link(target, path));
    };
}

// Every name in the folder, hidden ones included.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Uses lstat, which looks at the link itself. stat would follow it and report the target, and
// would fail on a dangling link. A missing path gives false.
bool isSymLink(const QString &path)
{
    struct stat info {};
    return ::lstat(nativeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

class TestFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readRefusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<int>("code");
        // Opening a pipe for reading normally blocks until a writer comes, so a reader that opened
        // it plainly would hang here instead of failing.
        QTest::newRow("pipe without a writer") << Maker(makeFifo) << files::NotRegularFile;
        QTest::newRow("socket") << Maker(makeSocket) << files::NotRegularFile;
        // /dev/zero never reaches an end, so reading it until the end of the file would not
        // finish.
        QTest::newRow("link to /dev/zero") << linkTo(u"/dev/zero"_s) << files::NotRegularFile;
        QTest::newRow("link to /dev/null") << linkTo(u"/dev/null"_s) << files::NotRegularFile;
        QTest::newRow("folder") << Maker([](const QString &path) { QVERIFY(QDir().mkdir(path)); })
                                << EISDIR;
        QTest::newRow("missing") << Maker([](const QString &) {}) << ENOENT;
        // The link itself exists. The code comes from following it to a target that does not, so
        // it equals that of the row above.
        QTest::newRow("dangling link") << linkTo(u"/nonexistent/x"_s) << ENOENT;
    }

    // Four reads of the same thing must fail: by path, by path with a claim that it is a regular
    // file, and both again by name within an opened folder. With the claim, only the failure and
    // the emptied buffer are checked, not the code.
    void readRefusesWhatIsNoRegularFile()
    {
        QFETCH(Maker, make);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Price.csv"_s);
        // A check that fails inside a maker returns from the maker only; the test is marked as
        // failed but runs on.
        make(path);
        const files::ReadResult result = files::readWholeFile(path);
        QVERIFY(result.failure);
        QCOMPARE(result.failure->code, code);
        QCOMPARE(result.failure->reason, files::failureOf(code).reason);
        QVERIFY(result.content.isEmpty());
        // A listing that saw a regular file there is not trusted for the read itself; what a
        // buffer held before is gone.
        QByteArray buffer("an earlier file");
        QVERIFY(files::readWholeFile(path, buffer, files::Known::RegularFile));
        QVERIFY(buffer.isEmpty());
        // Read by its name in the folder held open, the same.
        const files::Folder folder(dir.path());
        buffer = "an earlier file";
        const auto failure = files::readWholeFile(folder, "Price.csv", buffer);
        QVERIFY(failure);
        QCOMPARE(failure->code, code);
        QVERIFY(buffer.isEmpty());
        buffer = "an earlier file";
        QVERIFY(files::readWholeFile(folder, "Price.csv", buffer, files::Known::RegularFile));
        QVERIFY(buffer.isEmpty());
    }

    void readFromAFolderThatCannotBeOpenedFailsAsItDid()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"a.txt"_s);
        writeFile(file, "x");
        for (const auto &[path, code] :
             {std::pair{dir.filePath(u"missing"_s), ENOENT}, std::pair{file, ENOTDIR}}) {
            // The constructor has no way to report here that the folder could not be opened, so
            // the read must give that error: ENOENT for the missing folder, ENOTDIR for the file
            // used as one.
            const files::Folder folder(path);
            QByteArray buffer("an earlier file");
            const auto failure = files::readWholeFile(folder, "a.txt", buffer);
            QVERIFY(failure);
            QCOMPARE(failure->code, code);
            QVERIFY(buffer.isEmpty());
        }
    }

    void notRegularFileHasItsOwnWords()
    {
        QCOMPARE(files::failureOf(files::NotRegularFile).reason, u"Not a regular file"_s);
        QCOMPARE(files::failureOf(ENOSPC).reason, qt_error_string(ENOSPC));
    }

    void readGivesTheWholeContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the literal holds a zero byte, at which a constructor
        // without a length would stop after "a".
        QTest::newRow("binary") << QByteArray("a\0b\r\n\xff", 6);
        // The extra 17 bytes leave a last piece that is not full. The pattern repeats every 251
        // bytes, so a piece that lands at a wrong offset shows unless the shift is a multiple of
        // 251.
        QByteArray large(3 * files::WritePiece + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char(i * 7 % 251);
        QTest::newRow("larger than a write piece") << large;
    }

    void readGivesTheWholeContent()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.txt"_s);
        writeFile(path, content);
        // Reading follows a link to a regular file, while replacing, tested further down, never
        // writes through one.
        const QString link = dir.filePath(u"link.txt"_s);
        QVERIFY(QFile::link(path, link));
        const files::Folder folder(dir.path());
        for (const QString &name : {path, link}) {
            const files::ReadResult result = files::readWholeFile(name);
            QVERIFY(!result.failure);
            QCOMPARE(result.content, content);
            // One buffer of the file's size, never a doubling one.
            QVERIFY(result.content.capacity() <= content.size() + 64);
            QByteArray inFolder;
            QVERIFY(!files::readWholeFile(folder, QFile::encodeName(QFileInfo(name).fileName()),
                                          inFolder));
            QCOMPARE(inFolder, content);
        }
    }

    void readStartingWithStopsAtAnotherStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("read");
        // The content is 4 + 17 = 21 bytes longer than a read piece, so one piece cannot hold it.
        QByteArray large = "RKPD" + QByteArray(files::ReadPiece + 17, 'x');
        QTest::newRow("the start, larger than a read piece") << large << large;
        QTest::newRow("the start alone") << QByteArray("RKPD") << QByteArray("RKPD");
        QTest::newRow("shorter than the start") << QByteArray("RK") << QByteArray("RK");
        // A wrong start is no failure: the result is the first four bytes, as many as "RKPD" has.
        // A caller must therefore compare the content itself to learn whether the start matched.
        QTest::newRow("another start") << QByteArray("%PDF-1.4") << QByteArray("%PDF");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void readStartingWithStopsAtAnotherStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.kpr"_s);
        writeFile(path, content);
        const files::ReadResult result = files::readWholeFileStartingWith(path, "RKPD");
        QVERIFY(!result.failure);
        QCOMPARE(result.content, read);
    }

    // A terabyte that begins wrongly costs its first bytes, not a terabyte of memory.
    void readStartingWithReadsNoMoreOfAHugeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"huge"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing a file by resize normally takes no disk blocks, so the terabyte is only a
        // reported size. The cast to qint64 comes before the shift because an int cannot be
        // shifted by 40 bits.
        if (!file.resize(qint64(1) << 40))
            QSKIP("the file system holds no file of a terabyte");
        file.close();
        const files::ReadResult result = files::readWholeFileStartingWith(path, "RKPD");
        QVERIFY(!result.failure);
        // The part added by resize reads as zeros, so the first four bytes differ from "RKPD" and
        // reading stops there.
        QCOMPARE(result.content, QByteArray(4, '\0'));
    }

    void readIntoOneBufferGivesEachFile()
    {
        QTemporaryDir dir;
        // The sizes shrink from 5000 to 5 to 0 and then grow to 9000, so leftovers of a longer
        // file and a buffer that is too small would both show.
        const QList<QByteArray> contents = {QByteArray(5000, 'a'), "short", QByteArray(),
                                            QByteArray(9000, 'b')};
        QByteArray buffer;
        for (qsizetype i = 0; i < contents.size(); ++i) {
            const QString path = dir.filePath(QString::number(i));
            writeFile(path, contents[i]);
            // QByteArray shares its data between copies, so kept and buffer point to the same
            // bytes here. The read must not fill them in place while kept still refers to them.
            const QByteArray kept = buffer; // a copy the caller still holds is not overwritten
            QVERIFY(!files::readWholeFile(path, buffer, files::Known::RegularFile));
            QCOMPARE(buffer, contents[i]);
            if (i > 0)
                QCOMPARE(kept, contents[i - 1]);
        }
    }

    void readGoesOnPastTheSizeAFileReports()
    {
        // Files under /proc report a size of 0 although they have content, so a reader that
        // trusted the size would return nothing.
        const files::ReadResult result = files::readWholeFile(u"/proc/self/status"_s);
        QVERIFY(!result.failure);
        QVERIFY(result.content.contains("VmRSS"));
    }

    void replaceWritesTheNameNeverThroughIt_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("missing") << Maker([](const QString &) {});
        QTest::newRow("regular file")
            << Maker([](const QString &path) { writeFile(path, "old text"); });
        QTest::newRow("link to a file") << Maker([](const QString &path) {
            writeFile(path + u".target"_s, "precious");
            QVERIFY(QFile::link(path + u".target"_s, path));
        });
        // The target is never created. The later count of one entry proves that the write did not
        // create it through the link.
        QTest::newRow("dangling link")
            << Maker([](const QString &path) { QVERIFY(QFile::link(path + u".target"_s, path)); });
        QTest::newRow("link to /dev/null") << linkTo(u"/dev/null"_s);
        QTest::newRow("pipe") << Maker(makeFifo);
        // Both names stand for one file, so writing into it in place would change the target too.
        // Only a new file put under the name leaves "precious" alone.
        QTest::newRow("hard link") << Maker([](const QString &path) {
            writeFile(path + u".target"_s, "precious");
            QVERIFY(::link(nativeName(path + u".target"_s).constData(),
                           nativeName(path).constData()) == 0);
        });
    }

    // Both ways of putting the file in place: a rename, and for scratch files an exchange of
    // names after which the old file goes.
    void replaceWritesTheNameNeverThroughIt()
    {
        QFETCH(Maker, make);
        // Each way gets a folder of its own, because the makers expect the path to be free.
        for (const auto durability : {files::Durability::Synced, files::Durability::Scratch}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(u"temp.jpg"_s);
            make(path);
            const QString target = path + u".target"_s;
            const bool hasTarget = QFileInfo::exists(target);
            QVERIFY(!files::replaceFile(path, "new bytes", durability));
            QVERIFY(!isSymLink(path));
            QVERIFY(QFileInfo(path).isFile());
            QCOMPARE(readFile(path), QByteArray("new bytes"));
            if (hasTarget)
                QCOMPARE(readFile(target), QByteArray("precious"));
            // Counts the replaced file and, in the two rows that have one, the target. A temporary
            // file left behind would make one more.
            QCOMPARE(entriesOf(dir.path()).size(), hasTarget ? 2 : 1);
        }
    }

    void replaceKeepsThePermissionBits()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"parser_2.ini"_s);
        writeFile(path, "old");
        // These bits are 0744. The execute bit is one that a newly created data file would not
        // have, so the test fails if the replacement keeps its own default bits.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther |
                                                QFile::ExeOwner));
        // Read back instead of comparing with the flags set above, since permissions() also
        // reports the rights of the current user as flags of their own.
        const QFile::Permissions before = QFile::permissions(path);
        QVERIFY(!files::replaceFile(path, "new"));
        QCOMPARE(QFile::permissions(path), before);
    }

    void replaceRefusesWhereNoFileCanStand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("folder in the way") << u"folder"_s << EISDIR;
        QTest::newRow("missing parent folder") << u"none/a.ini"_s << ENOENT;
        QTest::newRow("file as parent folder") << u"file/a.ini"_s << ENOTDIR;
    }

    void replaceRefusesWhereNoFileCanStand()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        writeFile(dir.filePath(u"file"_s), "x");
        // Taken after the folder and the file are set up, so the comparison at the end shows that
        // a refused write adds and removes nothing.
        const QStringList before = entriesOf(dir.path());
        const auto failure = files::replaceFile(dir.filePath(name), "text");
        QVERIFY(failure);
        QCOMPARE(failure->code, code);
        QCOMPARE(failure->reason, qt_error_string(code));
        QCOMPARE(entriesOf(dir.path()), before);
    }

    void replaceRefusesAReadOnlyFile()
    {
        // Permission bits do not stop root, so the EACCES expected below would not come.
        if (::geteuid() == 0)
            QSKIP("root writes read-only files");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Price_new.csv"_s);
        writeFile(path, "old");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        // A rename needs write permission on the folder only, so it would replace a read-only file
        // without complaint. The refusal has to come from a check of the file itself.
        const auto failure = files::replaceFile(path, "new");
        QVERIFY(failure);
        QCOMPARE(failure->code, EACCES);
        QCOMPARE(readFile(path), QByteArray("old"));
    }

    // Each step fails in turn, on an existing file and on a new one, with the content given
    // whole and in pieces.
    void failedStepLeavesTheOldFile_data()
    {
        QTest::addColumn<files::Step>("step");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("inPieces");
        for (const auto &[replacing, pieces] : {std::pair(true, false), std::pair(false, false),
                                                std::pair(true, true), std::pair(false, true)}) {
            // Copies: clang 14 does not let a lambda capture a structured binding.
            const bool existing = replacing, inPieces = pieces;
            const char *what = existing ? "replacing" : "creating";
            const char *how = inPieces ? "in pieces" : "whole";
            // Puts the row's name together, such as "replacing whole, create". The four
            // combinations with six steps each give 24 rows.
            const auto row = [&](const char *name, files::Step step, int occurrence, int code) {
                QTest::addRow("%s %s, %s", what, how, name)
                    << step << occurrence << code << existing << inPieces;
            };
            row("create", files::Step::Create, 1, EMFILE);
            row("first write", files::Step::Write, 1, ENOSPC);
            // The third write is the last: content of 2 * WritePiece + 1 bytes goes out as two
            // full pieces and a single byte. Changing the size of the content in the test changes
            // this number.
            row("last write", files::Step::Write, 3, ENOSPC);
            row("flush", files::Step::Flush, 1, EIO);
            row("close", files::Step::Close, 1, EDQUOT);
            row("rename", files::Step::Rename, 1, EXDEV);
        }
    }

    void failedStepLeavesTheOldFile()
    {
        QFETCH(files::Step, step);
        QFETCH(int, occurrence);
        QFETCH(int, code);
        QFETCH(bool, existing);
        QFETCH(bool, inPieces);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"config_all.ini"_s);
        const QByteArray old = "[Main]\r\nkey=1\r\n";
        if (existing)
            writeFile(path, old);
        const QStringList before = entriesOf(dir.path());
        const QByteArray content(2 * files::WritePiece + 1, 'n'); // three writes
        // Set up after the old file is written and the entries are listed, so that it meets the
        // replacement and not the preparation.
        const files::InjectedFault fault(step, occurrence, code);
        std::optional<files::Failure> failure;
        if (inPieces) {
            files::FileReplacement replacement(path);
            // The results of write are ignored on purpose of the check: a failure in any piece
            // must be remembered and returned by commit, which must then not replace the file.
            for (qsizetype at = 0; at < content.size(); at += files::WritePiece)
                replacement.write(QByteArrayView(content).sliced(at).first(
                    std::min(files::WritePiece, content.size() - at)));
            failure = replacement.commit();
        } else {
            failure = files::replaceFile(path, content);
        }
        // Proves that the row reached its step. Without this, a fault that never struck could go
        // unnoticed as the cause of a wrong result.
        QCOMPARE(fault.failures(), 1);
        QVERIFY(failure);
        QCOMPARE(failure->code, code);
        QCOMPARE(failure->reason, qt_error_string(code));
        QCOMPARE(entriesOf(dir.path()), before);
        if (existing)
            QCOMPARE(readFile(path), old);
    }

    // A replacement given up before its commit, as a PDF whose writing was stopped.
    void replacementWithoutCommitLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"list.pdf"_s);
        writeFile(path, "old");
        const QStringList before = entriesOf(dir.path());
        {
            // The inner block ends the replacement's life before the entries are compared; its
            // destructor has to remove the temporary file.
            files::FileReplacement replacement(path);
            QVERIFY(!replacement.write("new"));
            QCOMPARE(readFile(path), QByteArray("old"));
        }
        QCOMPARE(entriesOf(dir.path()), before);
        QCOMPARE(readFile(path), QByteArray("old"));
    }

    // A kill between a write and its rename leaves the temporary file behind; the next write of
    // the same name removes those no live write can own, and nothing else.
    void replaceRemovesStaleTemporariesOfItsName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageMinutes");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("removed");

        // Eleven minutes is old enough for removal and nine is not, so the age limit lies between
        // the two. The names that match end in a dot and exactly six letters or digits, here
        // aZ09xY.
        QTest::newRow("old") << u".config_all.ini.aZ09xY"_s << 11 << false << true;
        QTest::newRow("young: a live write") << u".config_all.ini.aZ09xY"_s << 9 << false << false;
        QTest::newRow("another name's") << u".config.ini.aZ09xY"_s << 60 << false << false;
        QTest::newRow("longer suffix") << u".config_all.ini.aZ09xYz"_s << 60 << false << false;
        QTest::newRow("no letter or digit") << u".config_all.ini.aZ09x-"_s << 60 << false << false;
        // Name and age both match, so only its being a folder protects it.
        QTest::newRow("a folder") << u".config_all.ini.aZ09xY"_s << 60 << true << false;
    }

    void replaceRemovesStaleTemporariesOfItsName()
    {
        QFETCH(QString, name);
        QFETCH(int, ageMinutes);
        QFETCH(bool, folder);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString leftover = dir.filePath(name);
        if (folder)
            QVERIFY(QDir().mkdir(leftover));
        else
            writeFile(leftover, "[окна]");
        // The first entry, the access time, is left as it is. The second sets the modification
        // time back, for example by 11 * 60 = 660 seconds. It must follow the writing of the
        // leftover, which sets that time to now.
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - ageMinutes * 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, nativeName(leftover).constData(), times, 0), 0);

        QVERIFY(!files::replaceFile(dir.filePath(u"config_all.ini"_s), "new"));

        QCOMPARE(QFileInfo::exists(leftover), !removed);
        QCOMPARE(readFile(dir.filePath(u"config_all.ini"_s)), QByteArray("new"));
        // One entry is the new file; the second is the leftover where it has to stay.
        QCOMPARE(entriesOf(dir.path()).size(), removed ? 1 : 2);
    }

    void scratchFilesSkipTheFlush_data()
    {
        QTest::addColumn<files::Durability>("durability");
        QTest::addColumn<QList<files::Step>>("steps");
        using enum files::Step;
        QTest::newRow("synced") << files::Durability::Synced
                                << QList<files::Step>{Create, Write, Flush, Close, Rename};
        // The same order without the flush. Closing still comes before the rename, so errors from
        // the close are known before the old file is touched.
        QTest::newRow("scratch") << files::Durability::Scratch
                                 << QList<files::Step>{Create, Write, Close, Rename};
    }

    void scratchFilesSkipTheFlush()
    {
        QFETCH(files::Durability, durability);
        QFETCH(QList<files::Step>, steps);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"temp.bmp"_s);
        const files::RecordedSteps recorded;
        QVERIFY(!files::replaceFile(path, "BM", durability));
        QList<files::Step> taken;
        for (const auto &step : recorded.steps) {
            taken.append(step.step);
            // Steps are recorded under the name being replaced, not under that of the temporary
            // file.
            QCOMPARE(step.path, path);
        }
        QCOMPARE(taken, steps);
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
