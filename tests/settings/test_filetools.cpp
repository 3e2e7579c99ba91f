// The file tools of the settings window: the mask, the recursive search and the replacement in
// a file, on trees built in temporary folders.

#include "settings/FileTools.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestFiles.h"
#include "toolkit/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using testfiles::readFile;
using testfiles::writeFile;

// The paths below root, without root and its separator.
QStringList relative(const QString &root, const QStringList &paths)
{
    // A path that does not begin with root and a slash is kept whole, so a result from outside the
    // tree shows in the comparison. With root "/t", "/t/sub/a" gives "sub/a", as the cut starts
    // one character after the root's length.
    QStringList names;
    for (const QString &path : paths)
        names.append(path.startsWith(root + u'/') ? path.mid(root.size() + 1) : path);
    return names;
}

// Runs the action and hands back the text of the AppError it throws, or a null string when it ends
// normally, so a comparison with an expected message also fails when nothing was thrown.
// Exceptions of other types pass through to the caller.
QString raisedMessage(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

QStringList entriesOf(const QString &folder)
{
    // Hidden and System bring in names with a leading dot, pipes and dangling links. Without them
    // a temporary file left under a hidden name would escape the before-and-after comparisons. The
    // sort by name makes two listings comparable.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. The
// tests that touch the disk make their own temporary folder, so no test depends on what an earlier
// one left.
class TestFileTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void maskMatchesLikeTheSystemSearch_data();
    void maskMatchesLikeTheSystemSearch();
    void searchListsMatchesOfEveryKindDepthFirst();
    void searchSkipsHiddenFoldersButListsHiddenMatches();
    void everyNameMaskListsDotEntriesOfEachFolder();
    void searchOfAMissingFolderListsNothing();
    void searchEntersAFolderReachedThroughALinkOnce();
    void folderEndingInASeparatorIsJoinedOnce();
    void namesThatCannotBeOneLineAreReportedNotListed_data();
    void namesThatCannotBeOneLineAreReportedNotListed();
    void listLinesEndOnlyAtLineBreaks();
    void replacementRewritesTheFileAndKeepsTheOldOne_data();
    void replacementRewritesTheFileAndKeepsTheOldOne();
    void secondReplacementKeepsTheFirstCopy();
    void replacementThatWouldNotEndLeavesTheFileAlone_data();
    void replacementThatWouldNotEndLeavesTheFileAlone();
    void fileThatCannotBeOpenedIsNotTouched_data();
    void fileThatCannotBeOpenedIsNotTouched();
    void replacementKeepsTheTextAtEveryMoment_data();
    void replacementKeepsTheTextAtEveryMoment();
    void failedStepKeepsBothTexts_data();
    void failedStepKeepsBothTexts();
    void replacementNeverWritesThroughALink();
};

void TestFileTools::maskMatchesLikeTheSystemSearch_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("extension, other case") << u"*.txt"_s << u"A.TXT"_s << true;
    QTest::newRow("longer extension") << u"*.txt"_s << u"a.txtx"_s << false;
    QTest::newRow("extension inside") << u"*.txt"_s << u"a.txt.tmp"_s << false;
    QTest::newRow("cyrillic name") << u"*.txt"_s << u"Телефон.txt"_s << true;
    // The mask "*.*" stands for every name here, not for names with a dot in the middle: README
    // has no dot and still matches.
    QTest::newRow("every name without dot") << u"*.*"_s << u"README"_s << true;
    // The two dot entries are put to the mask like ordinary names. "*.*" and "*" take them, while
    // "*.txt" does not, and the search test for dot entries below builds on this.
    QTest::newRow("every name: dot") << u"*.*"_s << u"."_s << true;
    QTest::newRow("every name: dot dot") << u"*.*"_s << u".."_s << true;
    QTest::newRow("star: dot dot") << u"*"_s << u".."_s << true;
    QTest::newRow("extension: dot dot") << u"*.txt"_s << u".."_s << false;
    QTest::newRow("question mark, one") << u"?.txt"_s << u"a.txt"_s << true;
    QTest::newRow("question mark, two") << u"?.txt"_s << u"ab.txt"_s << false;
    // Taken as a character class, "[a].txt" would match "a.txt" and miss its own spelling. This
    // row and the next hold both halves of the rule that brackets are plain characters.
    QTest::newRow("brackets stand for themselves") << u"[a].txt"_s << u"[a].txt"_s << true;
    QTest::newRow("brackets are no class") << u"[a].txt"_s << u"a.txt"_s << false;
    QTest::newRow("regex characters") << u"a+(1).txt"_s << u"a+(1).txt"_s << true;
    // An empty mask matches nothing; it does not fall back to listing every name.
    QTest::newRow("empty mask") << QString() << u"a.txt"_s << false;
}

void TestFileTools::maskMatchesLikeTheSystemSearch()
{
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(filetools::NameMask(mask).matches(name), matches);
}

void TestFileTools::searchListsMatchesOfEveryKindDepthFirst()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + u"/a.txt"_s, "a");
    writeFile(root + u"/B.TXT"_s, "b");
    writeFile(root + u"/c.doc"_s, "c");
    // The folder's own name fits the mask. It has to be listed as a match and entered as well, so
    // both x.txt and x.txt/inner.txt are expected.
    writeFile(root + u"/x.txt/inner.txt"_s, "folder named like a file");
    writeFile(root + u"/sub/deep/d.txt"_s, "d");
    writeFile(root + u"/sub/s.txt"_s, "s");

    const QStringList found = relative(root, filetools::FindFiles(root, u"*.txt"_s).found);

    const QStringList expected{u"a.txt"_s,           u"B.TXT"_s,     u"x.txt"_s,
                               u"x.txt/inner.txt"_s, u"sub/s.txt"_s, u"sub/deep/d.txt"_s};
    // The order of entries inside one folder is not fixed, so the contents are compared as sets. A
    // set hides duplicates, and the comparison of sizes after it brings them to light.
    QCOMPARE(QSet<QString>(found.begin(), found.end()),
             QSet<QString>(expected.begin(), expected.end()));
    QCOMPARE(found.size(), expected.size());
    // A folder's own matches come before those of its subfolders, and each subfolder's list is
    // whole before the next subfolder begins.
    const auto at = [&](const char16_t *name) {
        // An absent name would give -1 and could pass the "comes before" checks by accident; the
        // set comparison above has already ruled that out.
        return found.indexOf(QString::fromUtf16(name));
    };
    for (const char16_t *top : {u"a.txt", u"B.TXT", u"x.txt"}) {
        QVERIFY(at(top) < at(u"x.txt/inner.txt"));
        QVERIFY(at(top) < at(u"sub/s.txt"));
    }
    QVERIFY(at(u"sub/s.txt") < at(u"sub/deep/d.txt"));
    // Both files lie under sub, so their places in the list must be neighbours. A distance of 2
    // would mean that x.txt/inner.txt had come between them.
    QCOMPARE(std::abs(at(u"sub/s.txt") - at(u"sub/deep/d.txt")), 1);
}

void TestFileTools::searchSkipsHiddenFoldersButListsHiddenMatches()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The folder's name fits the mask although it is hidden, so the folder is listed, but h.txt
    // inside is not, since hidden folders are not entered. The folder .secret does not fit the
    // mask and leaves no trace at all.
    writeFile(root + u"/.hidden.txt/h.txt"_s, "in a hidden folder");
    writeFile(root + u"/.secret/s.txt"_s, "in a hidden folder");
    writeFile(root + u"/open/.dot.txt"_s, "hidden file");

    const QStringList found = relative(root, filetools::FindFiles(root, u"*.txt"_s).found);

    // The order can be compared directly here: the match in the root comes before the one from the
    // subfolder, and neither folder has a second match.
    QCOMPARE(found, (QStringList{u".hidden.txt"_s, u"open/.dot.txt"_s}));
}

void TestFileTools::everyNameMaskListsDotEntriesOfEachFolder()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + u"/sub/f"_s, "f");

    QStringList found = relative(root, filetools::FindFiles(root, u"*.*"_s).found);
    found.sort();

    // Each folder entered brings its own two dot entries, joined as plain text and not resolved:
    // "sub/.." stays as it is and does not turn into the root's path. They are listed but not
    // followed, or the search would climb out of the tree.
    QCOMPARE(found, (QStringList{u"."_s, u".."_s, u"sub"_s, u"sub/."_s, u"sub/.."_s, u"sub/f"_s}));
}

void TestFileTools::searchOfAMissingFolderListsNothing()
{
    QTemporaryDir dir;
    // The mask accepts "." and "..", so an empty result shows that a missing folder does not yield
    // even its dot entries. It raises no error either, and in the list it looks the same as a
    // folder without matches.
    QCOMPARE(filetools::FindFiles(dir.filePath(u"missing"_s), u"*.*"_s).found, QStringList());
    writeFile(dir.filePath(u"a.doc"_s), "a");
    QCOMPARE(filetools::FindFiles(dir.path(), u"*.txt"_s).found, QStringList());
}

void TestFileTools::searchEntersAFolderReachedThroughALinkOnce()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + u"/sub/a.txt"_s, "a");
    // The link leads from sub back to its parent, so following it blindly gives sub/up/sub/up and
    // so on without end. The second link makes no loop but offers another way into sub.
    QVERIFY(QFile::link(u".."_s, root + u"/sub/up"_s));
    QVERIFY(QFile::link(root + u"/sub"_s, root + u"/again"_s));

    const QStringList found = relative(root, filetools::FindFiles(root, u"a.txt"_s).found);

    // The file can be reached as sub/a.txt and as again/a.txt. Which of the two is listed depends
    // on the folder entered first, so the test fixes the number and the end of the path, not the
    // whole path.
    QCOMPARE(found.size(), 1);
    QVERIFY(found.front().endsWith(u"/a.txt"_s));
}

void TestFileTools::folderEndingInASeparatorIsJoinedOnce()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"data/p.txt"_s), "p");
    // The folder already ends in a separator; joining with another would give "data//p.txt", which
    // opens the same file but differs as text from the path expected.
    QCOMPARE(filetools::FindFiles(dir.filePath(u"data/"_s), u"*.txt"_s).found,
             QStringList{dir.filePath(u"data/p.txt"_s)});
    // An empty folder name stands for the root, so the result is "/x" and not the relative "x",
    // which would depend on the current folder.
    QCOMPARE(filetools::JoinPath(QString(), u"x"_s), QDir::rootPath() + u"x"_s);
}

void TestFileTools::namesThatCannotBeOneLineAreReportedNotListed_data()
{
    QTest::addColumn<QByteArray>("name"); // as the file system holds it
    QTest::addColumn<bool>("folder");     // a folder holding a.txt
    QTest::addColumn<QString>("reported");

    // In a list with one path per line this single name would read as three entries, the middle
    // one naming a different file. It is therefore reported apart, with each break shown as a
    // visible sign.
    QTest::newRow("line feeds") << QByteArray("q\nvictim.cfg\nz.txt") << false
                                << u"q⏎victim.cfg⏎z.txt"_s;
    QTest::newRow("carriage return") << QByteArray("a\rb.txt") << false << u"a⏎b.txt"_s;
    QTest::newRow("line separator") << QByteArray("a\u2028b.txt") << false << u"a⏎b.txt"_s;
    QTest::newRow("paragraph separator") << QByteArray("a\u2029b.txt") << false << u"a⏎b.txt"_s;
    // These bytes are not valid UTF-8, so a QString made from them in the usual way would not lead
    // back to the same file. The report shows the name read as Windows-1251 instead.
    QTest::newRow("Windows-1251 name")
        << QByteArray("\xcf\xf0\xe8\xec\xe5\xf0.txt") << false << u"Пример.txt"_s;
    // The folder's name does not fit "*.txt", yet it is reported, with a slash at its end, because
    // whatever lies below it cannot be listed either.
    QTest::newRow("Windows-1251 folder")
        << QByteArray("\xcf\xe0\xef\xea\xe0") << true << u"Папка/"_s;
    QTest::newRow("folder with a line feed") << QByteArray("sub\nx") << true << u"sub⏎x/"_s;
}

void TestFileTools::namesThatCannotBeOneLineAreReportedNotListed()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, folder);
    QFETCH(QString, reported);
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + u"/plain.txt"_s, "p");
    // The path is put together as bytes: the root is encoded and the name is appended raw. Passing
    // the name through a QString would change the bytes that are not UTF-8 and create a different
    // file.
    const QByteArray path = QFile::encodeName(root) + '/' + name;
    if (folder) {
        QCOMPARE(::mkdir(path.constData(), 0755), 0);
        // If creat fails it returns -1, and close then fails on that value, so one check covers
        // both calls.
        QVERIFY(::close(::creat((path + "/a.txt").constData(), 0644)) == 0);
    } else {
        QVERIFY(::close(::creat(path.constData(), 0644)) == 0);
    }

    const filetools::FoundFiles files = filetools::FindFiles(root, u"*.txt"_s);

    QCOMPARE(relative(root, files.found), QStringList{u"plain.txt"_s});
    // The whole list is compared, so a skipped folder counts as one entry and the a.txt inside it
    // is not reported separately.
    QCOMPARE(relative(root, files.skipped), QStringList{reported});
}

void TestFileTools::listLinesEndOnlyAtLineBreaks()
{
    // The no-break space counts as white space but does not end a line, so splitting or trimming
    // at white space would damage the first name. Both Unicode separators end a line, and the one
    // at the very end does not add an empty line.
    QCOMPARE(filetools::ListLines(u"/d/a\u00a0b.txt\u2029/d/c.txt\u2028/d/e.txt\u2029"_s),
             (QStringList{u"/d/a\u00a0b.txt"_s, u"/d/c.txt"_s, u"/d/e.txt"_s}));
    QCOMPARE(filetools::ListLines(QString()), QStringList());
}

void TestFileTools::replacementRewritesTheFileAndKeepsTheOldOne_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("searched");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QByteArray>("result");

    // The first pass turns "aab" into "ab", where a new match has formed across the seam, and the
    // second turns that into "b". A single pass would stop at "ab".
    QTest::newRow("repeats until none is left")
        << QByteArray("aab") << QByteArray("ab") << QByteArray("b") << QByteArray("b");
    // Each replacement brings the searched text back, so repeating until none is left could not
    // end. One pass over the matches is expected here: both "ab" become "abab" and the result
    // stays as it is.
    QTest::newRow("replacement holding the searched text ends")
        << QByteArray("xaby ab") << QByteArray("ab") << QByteArray("abab")
        << QByteArray("xababy abab");
    // Traced: "abb" becomes "xab", and the "ab" now at the end becomes "xa", which gives "xxa".
    // The length stays 3, so an unchanged size does not mean that the work is done.
    QTest::newRow("same length, repeated")
        << QByteArray("abb") << QByteArray("ab") << QByteArray("xa") << QByteArray("xxa");
    QTest::newRow("empty searched text changes nothing")
        << QByteArray("abc") << QByteArray() << QByteArray("z") << QByteArray("abc");
    QTest::newRow("not found: rewritten as it was")
        << QByteArray("abc") << QByteArray("q") << QByteArray("z") << QByteArray("abc");
    QTest::newRow("letter case counts")
        << QByteArray("AB ab") << QByteArray("ab") << QByteArray("") << QByteArray("AB ");
    QTest::newRow("1251 bytes and line ends")
        << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n\xcf\xf0\xe8\r\n") << QByteArray("\xcf\xf0\xe8")
        << QByteArray("\xc0") << QByteArray("\xc0\xe2\xe5\xf2\r\n\xc0\r\n");
}

void TestFileTools::replacementRewritesTheFileAndKeepsTheOldOne()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, searched);
    QFETCH(QByteArray, replacement);
    QFETCH(QByteArray, result);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.txt"_s);
    writeFile(path, content);

    filetools::ReplaceInFile(path, searched, replacement);

    QCOMPARE(readFile(path), result);
    // The copy is expected in every row, also in those where the text comes out unchanged.
    QCOMPARE(readFile(path + u".tmp"_s), content);
}

void TestFileTools::secondReplacementKeepsTheFirstCopy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.txt"_s);
    writeFile(path, "one two");

    filetools::ReplaceInFile(path, "one", "1");
    filetools::ReplaceInFile(path, "two", "2");

    QCOMPARE(readFile(path), QByteArray("1 2"));
    // Before the second run the file holds "1 two". Copying that over the first copy would lose
    // the original text, so a copy that exists is left as it is.
    QCOMPARE(readFile(path + u".tmp"_s), QByteArray("one two"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{u"a.txt"_s, u"a.txt.tmp"_s}));
}

void TestFileTools::replacementThatWouldNotEndLeavesTheFileAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("searched");
    QTest::addColumn<QByteArray>("replacement");

    QTest::newRow("comes back to the text")
        << QByteArray("aab") << QByteArray("ab") << QByteArray("ba");
    QTest::newRow("grows without end")
        << QByteArray("aab") << QByteArray("ab") << QByteArray("baa");
}

void TestFileTools::replacementThatWouldNotEndLeavesTheFileAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, searched);
    QFETCH(QByteArray, replacement);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.txt"_s);
    writeFile(path, content);

    const QString raised =
        raisedMessage([&] { filetools::ReplaceInFile(path, searched, replacement); });

    // The folder's path differs from run to run and a reason may follow the fixed beginning, so
    // the start of the message is compared and the rest is left open.
    QVERIFY2(raised.startsWith(u"Файл \""_s + QDir::toNativeSeparators(path) + u"\" не изменен."_s),
             qPrintable(raised));
    QCOMPARE(readFile(path), content);
    // A successful run leaves a copy beside the file; a refused one must leave none.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"a.txt"_s});
}

void TestFileTools::fileThatCannotBeOpenedIsNotTouched_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file")
        << u"missing.txt"_s << u"Cannot open file \"%1/missing.txt\". No such file or directory"_s;
    QTest::newRow("folder") << u"folder"_s << u"Cannot open file \"%1/folder\". Is a directory"_s;
    // The path handed over ends in "/.", while the message names the folder without the dot.
    QTest::newRow("dot entry") << u"."_s << u"Cannot open file \"%1\". Is a directory"_s;
    // Opening a pipe for reading normally waits until someone writes to it, so a replacement that
    // did not look at the file's kind would hang here. The device in the next row is the opposite
    // case: it opens at once, but reading it never reaches an end.
    QTest::newRow("pipe") << u"pipe"_s << u"Cannot open file \"%1/pipe\". Not a regular file"_s;
    QTest::newRow("link to a device")
        << u"zero"_s << u"Cannot open file \"%1/zero\". Not a regular file"_s;
    QTest::newRow("empty line") << QString() << u"Cannot open file \"\". No file name specified"_s;
}

void TestFileTools::fileThatCannotBeOpenedIsNotTouched()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"pipe"_s)).constData(), 0600), 0);
    QVERIFY(QFile::link(u"/dev/zero"_s, dir.filePath(u"zero"_s)));
    const QStringList before = entriesOf(dir.path());
    // QTemporaryDir gives the folder itself for an empty name, which would repeat the folder case,
    // so the empty path is passed on unchanged.
    const QString path = name.isEmpty() ? name : dir.filePath(name);

    const QString raised = raisedMessage([&] { filetools::ReplaceInFile(path, "a", "b"); });

    QCOMPARE(raised, message.replace(u"%1"_s, QDir::toNativeSeparators(dir.path())));
    QCOMPARE(entriesOf(dir.path()), before);
}

void TestFileTools::replacementKeepsTheTextAtEveryMoment_data()
{
    QTest::addColumn<bool>("earlierCopy");
    QTest::newRow("first run") << false;
    QTest::newRow("copy of an earlier run") << true;
}

// Before every step of the writes, as a kill at that moment would leave them: the file holds its
// old or its new text, the copy is absent or holds the text it had or the file's old text.
void TestFileTools::replacementKeepsTheTextAtEveryMoment()
{
    QFETCH(bool, earlierCopy);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.txt"_s);
    const QString copy = path + u".tmp"_s;
    writeFile(path, "old text");
    if (earlierCopy)
        writeFile(copy, "earliest text");
    const QByteArray copyBefore = earlierCopy ? QByteArray("earliest text") : QByteArray();
    const QList<QByteArray> fileTexts{"old text", "new text"};
    // The entry "<missing>" is what readFile answers for a file that is not there. It is allowed
    // in both rows, while the second entry is the earlier copy's text if there is one and the
    // file's old text if not.
    const QList<QByteArray> copyTexts{"<missing>", copyBefore.isEmpty() ? "old text" : copyBefore};
    int moments = 0;
    {
        const files::WatchedSteps watched([&](files::Step, const QString &) {
            ++moments;
            // A failed check returns from the lambda alone. The failure is recorded and the
            // replacement goes on to its next step.
            QVERIFY2(fileTexts.contains(readFile(path)), readFile(path).constData());
            QVERIFY2(copyTexts.contains(readFile(copy)), readFile(copy).constData());
        });
        filetools::ReplaceInFile(path, "old", "new");
    }
    // Without this count the test would also pass if the watcher were not called at all.
    QVERIFY(moments > 0);
    QCOMPARE(readFile(path), QByteArray("new text"));
    QCOMPARE(readFile(copy), earlierCopy ? copyBefore : QByteArray("old text"));
}

// A full disk at each step of the writes in turn: the file and its copy keep their texts, no
// temporary file stays, and the error names the file that could not be written.
void TestFileTools::failedStepKeepsBothTexts_data()
{
    QTest::addColumn<bool>("earlierCopy");
    QTest::addColumn<files::Step>("step");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("failing");
    using enum files::Step;
    for (const files::Step step : {Create, Write, Flush, Close, Rename}) {
        // Without an earlier copy a run writes two files, first the copy and then the file itself.
        // Occurrence 1 of a step therefore belongs to the .tmp file and occurrence 2 to the file.
        QTest::addRow("copy, %s", files::stepName(step)) << false << step << 1 << u".tmp"_s;
        QTest::addRow("file after its copy, %s", files::stepName(step))
            << false << step << 2 << QString();
        // An earlier copy is not written again, so the first occurrence of the step already
        // belongs to the file.
        QTest::addRow("file beside an earlier copy, %s", files::stepName(step))
            << true << step << 1 << QString();
    }
}

void TestFileTools::failedStepKeepsBothTexts()
{
    QFETCH(bool, earlierCopy);
    QFETCH(files::Step, step);
    QFETCH(int, occurrence);
    QFETCH(QString, failing);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.txt"_s);
    const QString copy = path + u".tmp"_s;
    writeFile(path, "old text");
    if (earlierCopy)
        writeFile(copy, "earliest text");
    // When there is no copy this holds readFile's answer for a missing file, so the same
    // comparison below covers "still absent" and "still the earlier text".
    const QByteArray copyBefore = readFile(copy);
    const QStringList before = entriesOf(dir.path());

    QString raised;
    {
        const files::InjectedFault full(step, occurrence, ENOSPC);
        raised = raisedMessage([&] { filetools::ReplaceInFile(path, "old", "new"); });
        // One failure shows that the step was reached and that the write was not tried again after
        // it. The check stands inside the block because the fault object ends with it.
        QCOMPARE(full.failures(), 1);
    }

    // The message names the file that was to be written, not the temporary file in which the step
    // failed.
    QCOMPARE(raised, u"Cannot create file \"%1\". %2"_s.arg(
                         QDir::toNativeSeparators(path + failing), qt_error_string(ENOSPC)));
    QCOMPARE(readFile(path), QByteArray("old text"));
    // Occurrence 1 covers two cases, the copy failing and the file failing beside an earlier copy,
    // and in both the folder must look as it did before. In the other branch the copy was finished
    // before the file failed, so it stays.
    if (occurrence == 1) {
        QCOMPARE(readFile(copy), copyBefore);
        QCOMPARE(entriesOf(dir.path()), before);
    } else {
        QCOMPARE(readFile(copy), QByteArray("old text"));
        // The listing before held a.txt alone, and a.txt.tmp sorts after it, so appending keeps
        // the order by name.
        QCOMPARE(entriesOf(dir.path()), before + QStringList{u"a.txt.tmp"_s});
    }
}

void TestFileTools::replacementNeverWritesThroughALink()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.txt"_s);
    const QString outside = dir.filePath(u"outside"_s);
    writeFile(outside, "outside text");
    writeFile(path, "old text");
    // The copy's name is taken by a link. Opening that name for writing would follow the link and
    // overwrite the file outside.
    QVERIFY(QFile::link(outside, path + u".tmp"_s));

    filetools::ReplaceInFile(path, "old", "new");

    QCOMPARE(readFile(path), QByteArray("new text"));
    QCOMPARE(readFile(outside), QByteArray("outside text"));
    // The link stays a link: it is treated like an earlier copy and is neither written through nor
    // replaced by a real file.
    QVERIFY(QFileInfo(path + u".tmp"_s).isSymLink());
}

QTEST_GUILESS_MAIN(TestFileTools)
#include "test_filetools.moc"
