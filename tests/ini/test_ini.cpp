/*
 * Checks two ways of working with ini files, byte for byte. TMemIniFile parses its content once
 * and touches the disk again only in UpdateFile, while TIniFile follows the file as it is at each
 * call, except inside ReadTogether and Batch, which join reads or gather writes. The two differ on
 * purpose in what they accept: of repeated sections and keys the first takes the last one and the
 * second the first one, and only the second strips quotes and reads keys beginning with a
 * semicolon. Most tests write raw bytes into one shared temporary folder, make the calls and
 * compare values or the resulting file.
 */
#include "ini/IniFiles.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using testfiles::readFile;
using testfiles::writeFile;

QByteArray cp(const char *utf8)
{
    return text::cp(utf8);
}

// A time long past, so that the file's stamp alone tells whether it changed.
QDateTime past(int minutes)
{
    // Steps of a whole minute stay distinct even where a file system stores times coarsely.
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(60 * minutes);
}

// Opens without truncating, since setFileTime needs an open file and the content has to stay. A
// failed QVERIFY in a helper marks the test as failed but returns only from the helper.
void setModified(const QString &name, const QDateTime &time)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Overwrites the file where it stands, keeping its inode.
void rewriteInPlace(const QString &name, const QByteArray &content)
{
    QFile file(name);
    // Truncating the existing file instead of replacing it leaves its identity unchanged, so a
    // reader cannot notice the change by that.
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Applies one step of a script: "w|section|key|value" writes, "e|section" erases.
void applyStep(TIniFile &ini, const QByteArray &step)
{
    // A "w" step needs all four parts and an "e" step two; the count is not checked. A value
    // cannot contain "|", as whatever follows it would be dropped, but it may contain "=" or line
    // breaks.
    const QByteArrayList parts = step.split('|');
    if (parts[0] == "w")
        ini.WriteString(parts[1], parts[2], parts[3]);
    else
        ini.EraseSection(parts[1]);
}

// Everything the reading calls give, for comparing two views of a file.
TStrings everything(const TIniFile &ini)
{
    TStrings all;
    // The heading goes in front of the values, so that a key which ends up in another section
    // makes the lists differ.
    for (const QByteArray &section : ini.ReadSections()) {
        all.append('[' + section + ']');
        all += ini.ReadSectionValues(section);
    }
    return all;
}

} // namespace

// The tests run in the order of their declaration and share m_dir, so a name left behind by one is
// there for the next. Those that reuse a name remove it or write it anew.
class TestIni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each row of its data, and stops it early if the temporary folder
    // could not be created.
    void init() { QVERIFY(m_dir.isValid()); }

    // The rules of TMemIniFile for lines, blanks, letter case and repeated names. Where
    // "<default>" is expected, the key must not be found.
    void memReadString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray def = "<default>";
        QTest::newRow("crlf") << QByteArray("[s]\r\na=1\r\nb=2\r\n") << QByteArray("s")
                              << QByteArray("b") << QByteArray("2");
        QTest::newRow("lone lf") << QByteArray("[s]\na=1\nb=2") << QByteArray("s")
                                 << QByteArray("b") << QByteArray("2");
        QTest::newRow("lone cr") << QByteArray("[s]\ra=1\rb=2") << QByteArray("s")
                                 << QByteArray("b") << QByteArray("2");
        // The length 12 has to be given, because a QByteArray made from a plain literal would end
        // at the NUL by itself and the test would not reach the parser's own rule.
        QTest::newRow("nul ends the text")
            << QByteArray("[s]\na=1\0\nb=2", 12) << QByteArray("s") << QByteArray("b") << def;
        // Only the first "=" divides the line; the second belongs to the value, and the blanks
        // around it stay.
        QTest::newRow("trimmed around first =")
            << QByteArray("[s]\n\t a \t= x = y \n") << QByteArray("s") << QByteArray("a")
            << QByteArray("x = y");
        // Trimming takes off spaces and tabs but not the byte A0, even though some character tests
        // count it as a blank.
        QTest::newRow("no-break space stays") << QByteArray("[s]\na=\xa0x\xa0\n") << QByteArray("s")
                                              << QByteArray("a") << QByteArray("\xa0x\xa0");
        QTest::newRow("comment dropped")
            << QByteArray("[s]\n;a=1\n") << QByteArray("s") << QByteArray(";a") << def;
        QTest::newRow("before first section dropped")
            << QByteArray("a=1\n[s]\n") << QByteArray("s") << QByteArray("a") << def;
        QTest::newRow("last key counts") << QByteArray("[s]\na=1\na=2\n") << QByteArray("s")
                                         << QByteArray("a") << QByteArray("2");
        // The last [s] is used, so a is 2. The next case shows that it is used alone: b stands
        // only in the earlier [s] and gives the default.
        QTest::newRow("last section counts")
            << QByteArray("[s]\na=1\nb=1\n[t]\n[s]\na=2\n") << QByteArray("s") << QByteArray("a")
            << QByteArray("2");
        QTest::newRow("earlier section of the name is not read")
            << QByteArray("[s]\nb=1\n[s]\na=2\n") << QByteArray("s") << QByteArray("b") << def;
        // Ё lies outside the run from А to Я in the usual encodings, so a case rule covering just
        // that run would miss it.
        QTest::newRow("cyrillic case with yo") << cp("[ОБЩИЕ]\nНАЗВАНИЕ ЁЖ=x\n") << cp("общие")
                                               << cp("название ёж") << QByteArray("x");
        QTest::newRow("line without = never matches")
            << QByteArray("[s]\nabc\n") << QByteArray("s") << QByteArray("abc") << def;
        // A key that is present with nothing after "=" gives an empty value, not the default.
        QTest::newRow("empty value")
            << QByteArray("[s]\na=\n") << QByteArray("s") << QByteArray("a") << QByteArray();
        QTest::newRow("bracketed name trimmed") << QByteArray("  [ s ]  \na=1\n") << QByteArray("s")
                                                << QByteArray("a") << QByteArray("1");
    }

    void memReadString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        const auto ini = TMemIniFile::fromBytes(content);
        QCOMPARE(ini->ReadString(section, key, "<default>"), expected);
    }

    // -99 is the default passed by the test, so it marks the texts that do not count as a number.
    void integers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-7") << -7;
        QTest::newRow("0x") << QByteArray("0x1F") << 31;
        QTest::newRow("0X") << QByteArray("0Xa") << 10;
        QTest::newRow("dollar") << QByteArray("$ff") << 255;
        // Eight hex digits fill 32 bits and are taken as a signed number: FFFFFFFF becomes -1.
        // Nine digits, as in the last case, no longer fit and give the default.
        QTest::newRow("hex wraps to signed") << QByteArray("$FFFFFFFF") << -1;
        QTest::newRow("text") << QByteArray("abc") << -99;
        QTest::newRow("trailing text") << QByteArray("12abc") << -99;
        QTest::newRow("empty") << QByteArray() << -99;
        QTest::newRow("sign only") << QByteArray("-") << -99;
        // A decimal beyond the range of int gives the default; it is neither clamped nor wrapped.
        QTest::newRow("too large") << QByteArray("99999999999") << -99;
        QTest::newRow("too long hex") << QByteArray("$123456789") << -99;
    }

    // Puts the same value through both classes, from memory and from a file, as they must agree on
    // numbers.
    void integers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        const auto mem = TMemIniFile::fromBytes("[s]\nk=" + value + '\n');
        QCOMPARE(mem->ReadInteger("s", "k", -99), expected);
        const QString name = m_dir.filePath(QStringLiteral("int.ini"));
        writeFile(name, "[s]\r\nk=" + value + "\r\n");
        const TIniFile profile(name);
        QCOMPARE(profile.ReadInteger("s", "k", -99), expected);
        // A flag is read as a number, anything but 0 being true, so -7 gives true; a text that is
        // no number gives the default.
        QCOMPARE(profile.ReadBool("s", "k", true), expected == -99 ? true : expected != 0);
    }

    void binaryStream_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("mixed case") << QByteArray("0aFf10") << QByteArray("\x0a\xff\x10", 3);
        // Two digits make a byte: "ab" gives AB and the single "c" is left out.
        QTest::newRow("odd last digit ignored") << QByteArray("abc") << QByteArray("\xab");
        // Decoding ends at the first pair that is not hex, so 34 is not read although it is valid.
        QTest::newRow("stops at bad pair") << QByteArray("12zz34") << QByteArray("\x12");
        QTest::newRow("bad first pair") << QByteArray("0g12") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    // Section and key are asked for in another case than they are written in. A missing key gives
    // no bytes, the same as an empty value.
    void binaryStream()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(
            TMemIniFile::fromBytes("[File]\nFoto_1=" + value)->ReadBinaryStream("file", "FOTO_1"),
            expected);
        QCOMPARE(TMemIniFile::fromBytes("[File]\n")->ReadBinaryStream("File", "Foto_1"),
                 QByteArray());
    }

    // Long runs of digits are decoded in blocks: a byte next to the digits in the code table,
    // put at every place of a text longer than a few blocks, still ends the bytes before its pair.
    void hexStopsBeforeTheFirstBadPairAnywhere_data()
    {
        QTest::addColumn<char>("bad");
        // The first six are the direct neighbours of the three digit ranges: "/" and ":" around 0
        // to 9, "@" and "G" around A to F, "`" and "g" around a to f. The bytes from 80 up catch
        // code that treats char as signed or drops the top bit: C6 without it is "F".
        for (const char bad : {'/', ':', '@', 'G', '`', 'g', ' ', '\0', '\x80', '\xff', '\xc6'})
            QTest::addRow("byte %d", int(uchar(bad))) << bad;
    }

    void hexStopsBeforeTheFirstBadPairAnywhere()
    {
        QFETCH(char, bad);
        const QByteArray digits = "0123456789abcdefABCDEF";
        QByteArray text;
        // Steps of 7 through 22 digits visit them all, as the two numbers share no divisor.
        for (int i = 0; i < 150; ++i)
            text += digits[(i * 7) % digits.size()];
        for (qsizetype at = 0; at < text.size(); ++at) {
            QByteArray spoilt = text;
            spoilt[at] = bad;
            // Rounds down to the start of the pair: with the bad byte at 5, the 4 digits before
            // its pair give 2 bytes.
            const QByteArray expected = QByteArray::fromHex(text.left(at / 2 * 2));
            QCOMPARE(ini::decodeHex(spoilt), expected);
            // The same with the text ending at the bad byte, so that it also occurs in the part
            // left over after whole blocks and, at even places, as a last digit without a partner.
            QCOMPARE(ini::decodeHex(spoilt.left(at + 1)), expected);
        }
        QCOMPARE(ini::decodeHex(text), QByteArray::fromHex(text));
        // 149 digits leave one without a partner, so the result equals that of the first 148.
        QCOMPARE(ini::decodeHex(text.chopped(1)), QByteArray::fromHex(text.chopped(2)));
    }

    // Follows changes from memory to disk: reading sees the parsed lines, writing changes only
    // them, and UpdateFile saves the whole.
    void memSectionValuesAndWrites()
    {
        const QString name = m_dir.filePath(QStringLiteral("mem.ini"));
        writeFile(name, "[a]\r\n x = 1 \r\nplain line\r\n\r\n[b]\r\ny=2\r\n");
        TMemIniFile ini(name);
        // Blanks around key and value go and the empty line is left out, but a line without "=" is
        // kept in the list.
        QCOMPARE(ini.ReadSectionValues("A"), (TStrings{"x=1", "plain line"}));
        ini.WriteString("a", "X", " new ");
        ini.WriteString("a", "z", "3");
        ini.WriteInteger("c", "n", -4);
        // Three writes later the file still has its old bytes, because only UpdateFile saves.
        QCOMPARE(readFile(name), QByteArray("[a]\r\n x = 1 \r\nplain line\r\n\r\n[b]\r\ny=2\r\n"));
        ini.UpdateFile();
        // A changed line is rebuilt from the key as passed and the value untrimmed, a new key goes
        // after the last line with text, and each section is followed by one empty line, also
        // where the file had none.
        QCOMPARE(readFile(name), QByteArray("[a]\r\nX= new \r\nplain line\r\nz=3\r\n\r\n"
                                            "[b]\r\ny=2\r\n\r\n[c]\r\nn=-4\r\n\r\n"));
        QCOMPARE(TMemIniFile(name).ReadString("a", "x", {}), QByteArray("new"));
    }

    void memMissingFileOrFolderGivesNoSections()
    {
        QVERIFY(TMemIniFile(m_dir.filePath(QStringLiteral("none.ini"))).ReadSections().isEmpty());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.ini")));
        QVERIFY(TMemIniFile(m_dir.filePath(QStringLiteral("folder.ini"))).ReadSections().isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.ini"))));
    }

    // Creating the object on a folder or under a missing one raises nothing; the failure comes
    // with UpdateFile, as an AppError, and the folder stays in place.
    void memUpdateFileFailureRaisesAndKeepsTarget()
    {
        const QString folder = m_dir.filePath(QStringLiteral("taken.ini"));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("taken.ini")));
        TMemIniFile ini(folder);
        ini.WriteString("s", "k", "v");
        QVERIFY_THROWS_EXCEPTION(AppError, ini.UpdateFile());
        QVERIFY(QFileInfo(folder).isDir());
        TMemIniFile orphan(m_dir.filePath(QStringLiteral("no/such/dir.ini")));
        QVERIFY_THROWS_EXCEPTION(AppError, orphan.UpdateFile());
    }

    // The rules of TIniFile, which differ from those in memReadString_data for repeated names,
    // quotes and keys beginning with a semicolon.
    void profileReadString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("trimmed") << QByteArray("[s]\r\n k =  v v \t\r\n") << QByteArray("k")
                                 << QByteArray("v v");
        // One matching pair of quotes is taken off after trimming, and so protects the blanks
        // inside it.
        QTest::newRow("double quotes")
            << QByteArray("[s]\r\nk=\" v \"\r\n") << QByteArray("k") << QByteArray(" v ");
        QTest::newRow("single quotes")
            << QByteArray("[s]\r\nk='v'\r\n") << QByteArray("k") << QByteArray("v");
        QTest::newRow("unmatched quotes stay")
            << QByteArray("[s]\r\nk='v\"\r\n") << QByteArray("k") << QByteArray("'v\"");
        QTest::newRow("first section and key count")
            << QByteArray("[s]\nk=1\nk=2\n[s]\nk=3\n") << QByteArray("k") << QByteArray("1");
        // Only the first [s] is searched, so a key that stands in the second one alone is not
        // found.
        QTest::newRow("key in reopened section")
            << QByteArray("[s]\na=1\n[s]\nk=3\n") << QByteArray("k") << QByteArray("<d>");
        QTest::newRow("cyrillic case") << cp("[S]\nКОЛ-ВО=2\n") << cp("кол-во") << QByteArray("2");
        // A line starting with "[" is never read as a key, even without the closing bracket.
        QTest::newRow("bracket line is no key")
            << QByteArray("[s]\n[k=1\n") << QByteArray("[k") << QByteArray("<d>");
        QTest::newRow("key beginning with ;")
            << QByteArray("[s]\n;k=1\n") << QByteArray(";k") << QByteArray("1");
        // Longer values are cut without an error: of 3000 bytes the first 2047 come back.
        QTest::newRow("long value cut to 2047")
            << QByteArray("[s]\nk=" + QByteArray(3000, 'x') + "\n") << QByteArray("k")
            << QByteArray(2047, 'x');
        QTest::newRow("missing key")
            << QByteArray("[s]\na=1\n") << QByteArray("k") << QByteArray("<d>");
    }

    void profileReadString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        const QString name = m_dir.filePath(QStringLiteral("read.ini"));
        writeFile(name, content);
        QCOMPARE(TIniFile(name).ReadString("s", key, "<d>"), expected);
    }

    void profileReadingNeverCreatesAFile()
    {
        const QString name = m_dir.filePath(QStringLiteral("absent.ini"));
        const TIniFile ini(name);
        QCOMPARE(ini.ReadString("s", "k", "d"), QByteArray("d"));
        QVERIFY(ini.ReadSection("s").isEmpty());
        QVERIFY(ini.ReadSectionValues("s").isEmpty());
        QVERIFY(!QFile::exists(name));
    }

    void profileSections()
    {
        const QString name = m_dir.filePath(QStringLiteral("sec.ini"));
        writeFile(name, "[s]\r\nb = \"2\"\r\n;c=x\r\na=1\r\n\r\n[t]\r\nz=9\r\n");
        const TIniFile ini(name);
        QCOMPARE(ini.ReadSection("S"), (TStrings{"b", ";c", "a"}));
        // Quotes are stripped here as in ReadString, and the line with the semicolon counts as a
        // key in both lists.
        QCOMPARE(ini.ReadSectionValues("s"), (TStrings{"b=2", ";c=x", "a=1"}));
    }

    // The names of a section are limited in total size, each counted with one byte for its end and
    // one more for the end of the list. Names past the limit are left out silently.
    void profileSectionKeysLimitedTo16384Bytes()
    {
        const QString name = m_dir.filePath(QStringLiteral("big.ini"));
        QByteArray content = "[s]\n";
        for (int i = 0; i < 2000; ++i)
            content += "key" + QByteArray::number(i).rightJustified(5, '0') + "=1\n";
        writeFile(name, content);
        const TStrings keys = TIniFile(name).ReadSection("s");
        qsizetype bytes = 1;
        for (const QByteArray &key : keys)
            bytes += key.size() + 1;
        QVERIFY(bytes <= 16384);
        // Each name has 3 + 5 = 8 bytes and one for its end, so (16384 - 1) / 9 = 1820 of the 2000
        // fit; they take 1820 * 9 + 1 = 16381 bytes.
        QCOMPARE(keys.size(), (16384 - 1) / 9);
    }

    void profileWrites_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("after");
        // Writing in place keeps the indent and the spelling "K" from the file but drops the
        // blanks around "=". The lines around it stay as they are.
        QTest::newRow("existing key in place")
            << QByteArray("; top\r\n[s]\r\n  K = old\r\nb=2\r\n") << QByteArray("s")
            << QByteArray("k") << QByteArray("; top\r\n[s]\r\n  K=new\r\nb=2\r\n");
        // The new key goes after the last line with text, so the empty line still separates the
        // sections.
        QTest::newRow("new key at end of its section")
            << QByteArray("[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n") << QByteArray("S") << QByteArray("k")
            << QByteArray("[s]\r\na=1\r\nk=new\r\n\r\n[t]\r\nb=2\r\n");
        // The last line has no line end and gets one first; otherwise the heading would be joined
        // to "a=1". Added lines end in CR LF even in a file that uses LF.
        QTest::newRow("new section at end")
            << QByteArray("[s]\na=1") << QByteArray("u") << QByteArray("k")
            << QByteArray("[s]\na=1\r\n[u]\r\nk=new\r\n");
        QTest::newRow("lf line ends kept") << QByteArray("[s]\na=1\nb=2\n") << QByteArray("s")
                                           << QByteArray("a") << QByteArray("[s]\na=new\nb=2\n");
        // "<missing>" is not content: profileWrites takes it as a sign to leave the file out.
        QTest::newRow("missing file created") << QByteArray("<missing>") << QByteArray("s")
                                              << QByteArray("k") << QByteArray("[s]\r\nk=new\r\n");
        QTest::newRow("new key beginning with ;")
            << QByteArray("[s]\r\na=1\r\n") << QByteArray("s") << QByteArray(";k")
            << QByteArray("[s]\r\na=1\r\n;k=new\r\n");
        QTest::newRow("key beginning with ; in place")
            << QByteArray("[s]\r\n;K=old\r\na=1\r\n") << QByteArray("s") << QByteArray(";k")
            << QByteArray("[s]\r\n;K=new\r\na=1\r\n");
    }

    void profileWrites()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, after);
        const QString name = m_dir.filePath(QStringLiteral("write.ini"));
        // The rows share one file name, so what the former row left must go, above all for the
        // case without a file.
        QFile::remove(name);
        if (before != "<missing>")
            writeFile(name, before);
        TIniFile ini(name);
        ini.WriteString(section, key, "new");
        QCOMPARE(readFile(name), after);
        QCOMPARE(ini.ReadString(section, key, {}), QByteArray("new"));
        // Saving the same again leaves the file as it is.
        ini.WriteString(section, key, "new");
        QCOMPARE(readFile(name), after);
    }

    void profileIntegerBoolAndErase()
    {
        const QString name = m_dir.filePath(QStringLiteral("erase.ini"));
        writeFile(name, "[a]\r\nx=1\r\n[b]\r\ny=2\r\n[c]\r\nz=3\r\n");
        TIniFile ini(name);
        ini.WriteInteger("b", "n", -12);
        ini.WriteBool("b", "t", true);
        ini.WriteBool("b", "f", false);
        QCOMPARE(ini.ReadSectionValues("b"), (TStrings{"y=2", "n=-12", "t=1", "f=0"}));
        // Erasing removes the heading with its lines and ignores case; a name that is not there
        // leaves the file unchanged.
        ini.EraseSection("B");
        QCOMPARE(readFile(name), QByteArray("[a]\r\nx=1\r\n[c]\r\nz=3\r\n"));
        ini.EraseSection("none");
        QCOMPARE(readFile(name), QByteArray("[a]\r\nx=1\r\n[c]\r\nz=3\r\n"));
    }

    void profileReadSeesTheFileAsItIsNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("same size, new modification time")
            << u"in place, new time"_s << QByteArray("2");
        // Size, modification time and file all equal those of the first read, so a check of these
        // alone would return the old value.
        QTest::newRow("same size, modification time set back")
            << u"in place, old time"_s << QByteArray("2");
        // Here only the identity of the file differs, as size and time are the same.
        QTest::newRow("replaced by another file of the same size and time")
            << u"replaced"_s << QByteArray("3");
        // No time is set for this case, so both writes may fall within one tick of the file
        // system's clock.
        QTest::newRow("changed again at once, same size") << u"at once"_s << QByteArray("2");
        QTest::newRow("removed") << u"removed"_s << QByteArray("<d>");
        // Has to stay the last case: it leaves a folder named stale.ini, and the next one could
        // not write its file there.
        QTest::newRow("a folder in its place") << u"folder"_s << QByteArray("<d>");
    }

    // A parsed copy must never outlive the file it was parsed from.
    void profileReadSeesTheFileAsItIsNow()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, expected);
        const QString name = m_dir.filePath(u"stale.ini"_s);
        writeFile(name, "[s]\r\nk=1\r\n");
        if (change != u"at once"_s)
            setModified(name, past(0));
        const TIniFile ini(name);
        // This first read gives the object the chance to keep a parsed copy; without it the second
        // read would prove nothing.
        QCOMPARE(ini.ReadString("s", "k", "<d>"), QByteArray("1"));

        if (change.startsWith(u"in place"_s) || change == u"at once"_s)
            rewriteInPlace(name, "[s]\r\nk=2\r\n");
        if (change == u"in place, new time"_s)
            setModified(name, past(1));
        if (change == u"in place, old time"_s)
            setModified(name, past(0));
        if (change == u"replaced"_s) {
            const QString other = m_dir.filePath(u"other.ini"_s);
            writeFile(other, "[s]\r\nk=3\r\n");
            setModified(other, past(0));
            // std::rename puts the new file over the old one on POSIX systems, whereas
            // QFile::rename refuses when the target exists.
            QVERIFY(std::rename(QFile::encodeName(other).constData(),
                                QFile::encodeName(name).constData()) == 0);
        }
        if (change == u"removed"_s || change == u"folder"_s)
            QVERIFY(QFile::remove(name));
        if (change == u"folder"_s)
            QVERIFY(QDir(m_dir.path()).mkdir(u"stale.ini"_s));

        QCOMPARE(ini.ReadString("s", "k", "<d>"), expected);
        QCOMPARE(ini.ReadSections().isEmpty(), expected == "<d>");
    }

    // A joint read sees one state of the file: the one on disk when it begins.
    void profileJointReadSeesOneStateOfTheFile()
    {
        const QString name = m_dir.filePath(u"joint.ini"_s);
        writeFile(name, "[s]\r\nk=1\r\n");
        setModified(name, past(0));
        TIniFile ini(name);
        // Leaves a parsed copy with k=1, which the joint read must not start from.
        QCOMPARE(ini.ReadString("s", "k", {}), QByteArray("1"));
        rewriteInPlace(name, "[s]\r\nk=2\r\n");
        setModified(name, past(1));
        TStrings seen;
        ini.ReadTogether([&] {
            seen.append(ini.ReadString("s", "k", {}));
            rewriteInPlace(name, "[s]\r\nk=3\r\n");
            setModified(name, past(2));
            // A joint read inside another belongs to the outer one and does not look at the file
            // again, so it still gives 2 although the file holds 3.
            ini.ReadTogether([&] { seen.append(ini.ReadString("s", "k", {})); });
            seen.append(ini.ReadString("s", "k", {}));
            // A write inside: the reads after it take the file afresh.
            ini.WriteString("s", "mine", "1");
            // The write went into the file as it was on disk, with k=3, and ended the view held so
            // far: 3 and 1 make "31".
            seen.append(ini.ReadString("s", "k", {}) + ini.ReadString("s", "mine", {}));
        });
        QCOMPARE(seen, TStrings({"2", "2", "2", "31"}));
        rewriteInPlace(name, "[s]\r\nk=4\r\n");
        setModified(name, past(3));
        // After the joint read, a change on disk is seen at once again.
        QCOMPARE(ini.ReadString("s", "k", {}), QByteArray("4"));
    }

    void profileBatchLeavesWhatItsWritesLeave_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArrayList>("steps");
        // Section [a] occurs twice and the last line has no line end, so the steps also meet
        // repeated names and an open end.
        const QByteArray file = "; top\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n[a]\r\nx=9\r\n[c]\r\nz=3";
        QTest::newRow("new and changed keys")
            << file << QByteArrayList{"w|a|x|10", "w|A|new|1", "w|b|Y|20", "w|d|k|v", "w|a|new|2"};
        // Erasing takes the first [a] only. The second then becomes the first, so the write that
        // follows changes its x from 9 and the next erase removes it.
        QTest::newRow("erases, the first of two sections of a name first")
            << file << QByteArrayList{"e|a", "w|a|x|after", "e|a", "e|c", "e|none", "w|c|z|4"};
        QTest::newRow("every section erased, then one written")
            << file << QByteArrayList{"e|a", "e|b", "e|a", "e|c", "w|b|y|3"};
        // A value may carry line breaks and a heading, and a key may hold a bracket, a blank or
        // "=". The lines then mean something else than the call said, and a batch has to arrive at
        // what reading the file afresh after each write would give.
        QTest::newRow("writes that change the lines") << file
                                                      << QByteArrayList{"w|a|x|1\r\n[b]\r\ny=7",
                                                                        "w|b|y|8",
                                                                        "w|[q|k|]",
                                                                        "w|q|k|1",
                                                                        "w|a|[k|]",
                                                                        "w|a|;c|1",
                                                                        "w|a|;c|2",
                                                                        "w|a| x |sp",
                                                                        "w|a|k=v|w"};
        QTest::newRow("missing file")
            << QByteArray("<missing>") << QByteArrayList{"w|s|a|1", "w|s|b|2", "e|s", "w|t|a|1"};
    }

    // One batch writes the file once, with exactly what the same writes made one by one leave.
    void profileBatchLeavesWhatItsWritesLeave()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArrayList, steps);
        const QString oneByOne = m_dir.filePath(u"single.ini"_s);
        const QString batched = m_dir.filePath(u"batch.ini"_s);
        for (const QString &name : {oneByOne, batched}) {
            QFile::remove(name);
            if (before != "<missing>")
                writeFile(name, before);
        }
        TIniFile single(oneByOne);
        for (const QByteArray &step : steps) {
            applyStep(single, step);
            // After each step the object in use must see the same as a new one that reads the file
            // from scratch.
            QCOMPARE(everything(single), everything(TIniFile(oneByOne)));
        }

        TIniFile batch(batched);
        batch.Batch([&] {
            for (const QByteArray &step : steps)
                applyStep(batch, step);
            // Nothing is written while the batch runs. For the case without a file this compares
            // with the marker itself, so it relies on readFile giving "<missing>" for an absent
            // file.
            QCOMPARE(readFile(batched), before);
            // Reads inside the batch already include the writes gathered so far, although the disk
            // does not.
            QCOMPARE(everything(batch), everything(single));
        });
        QCOMPARE(readFile(batched), readFile(oneByOne));
        QCOMPARE(everything(batch), everything(TIniFile(batched)));
    }

    void profileBatchAppliesToTheFileAsChangedMeanwhile()
    {
        const QString name = m_dir.filePath(u"shared.ini"_s);
        writeFile(name, "[s]\r\nk=1\r\n");
        TIniFile ini(name);
        ini.Batch([&] {
            ini.WriteString("s", "mine", "1");
            // The file changes after the write was gathered. The batch must apply its writes to
            // this new content; saving a copy taken at its start would lose k=2 and [theirs].
            writeFile(name, "[s]\r\nk=2\r\n[theirs]\r\nt=1\r\n");
        });
        QCOMPARE(readFile(name), QByteArray("[s]\r\nk=2\r\nmine=1\r\n[theirs]\r\nt=1\r\n"));
        QCOMPARE(ini.ReadString("s", "k", {}), QByteArray("2"));
    }

    void profileBatchEndedByAnErrorStillWrites()
    {
        const QString name = m_dir.filePath(u"error.ini"_s);
        TIniFile ini(name);
        // The exception passes through Batch to the caller, but the writes made before it are
        // still saved, as they would have been one by one.
        QVERIFY_THROWS_EXCEPTION(AppError, ini.Batch([&] {
            ini.WriteString("s", "k", "v");
            throw AppError(u"stop"_s);
        }));
        QCOMPARE(readFile(name), QByteArray("[s]\r\nk=v\r\n"));
    }

    void profileRefusedBatchRaisesAtItsEnd()
    {
        const QString name = m_dir.filePath(u"kept.ini"_s);
        writeFile(name, "[s]\r\nk=1\r\n");
        TIniFile ini(name);
        // The file's name becomes a folder's only once the writes are gathered.
        QVERIFY_THROWS_EXCEPTION(AppError, ini.Batch([&] {
            ini.WriteString("s", "k", "2");
            ini.EraseSection("s");
            QVERIFY(QFile::remove(name));
            QVERIFY(QDir(m_dir.path()).mkdir(u"kept.ini"_s));
        }));
        // The failed save must not clear away what took the file's place.
        QVERIFY(QFileInfo(name).isDir());
        // The gathered value 2 is given up with the failed batch; reading goes by the disk again,
        // where a folder gives the default.
        QCOMPARE(ini.ReadString("s", "k", "<d>"), QByteArray("<d>"));
    }

    void profileRefusedWrite_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("folder in the way") << QStringLiteral("taken.ini");
        QTest::newRow("missing parent folder") << QStringLiteral("no/such/file.ini");
    }

    void profileRefusedWrite()
    {
        QFETCH(QString, relative);
        // The result is not checked, because the folder may be there already from an earlier test
        // or row.
        QDir(m_dir.path()).mkdir(QStringLiteral("taken.ini"));
        const QString name = m_dir.filePath(relative);
        TIniFile ini(name);
        // Caught by hand because the text of the error is compared too: it has to name the full
        // path. QFAIL covers the case that nothing is raised.
        try {
            ini.WriteString("s", "k", "v");
            QFAIL("the write should have been refused");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), QStringLiteral("Unable to write to %1").arg(name));
        }
    }

private:
    // Deleted with its contents when the test object goes, so the files need no cleaning up by the
    // tests.
    QTemporaryDir m_dir;
};

// Starts a QCoreApplication only, so these tests need no display and must not create widgets.
QTEST_GUILESS_MAIN(TestIni)
#include "test_ini.moc"
