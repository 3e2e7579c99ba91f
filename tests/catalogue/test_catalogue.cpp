#include "catalogue/DataFile.h"
#include "catalogue/PriceList.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"
#include "toolkit/text/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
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

QStringList screenLines(const ParamLines &lines)
{
    QStringList out;
    for (const QByteArrayView line : lines)
        out.append(text::toScreen(line.toByteArray()));
    return out;
}

// A data file with the given lines in its section "общие" (UTF-8 here, 1251 in the file) and
// the given value of "Foto_1".
QByteArray dataFile(const QString &general, const QByteArray &photoHex = {})
{
    return cp("[общие]\r\n") + text::fromScreen(general) + "\r\n[File]\r\nFoto_1=" + photoHex +
           "\r\n";
}

// The repetition exactly as the steps say, taking at most maxSteps steps; none when they have
// not ended by then.
std::optional<QByteArray> literalReplaceAll(QByteArray s, const QByteArray &searched,
                                            const QByteArray &by, int maxSteps)
{
    for (int step = 0; s.contains(searched); ++step) {
        if (step == maxSteps)
            return std::nullopt;
        s.insert(s.indexOf(searched), by);
        s.remove(s.indexOf(searched), searched.size());
    }
    return s;
}

// Reading the price list line by line from its start, as the steps say.
QByteArray literalPrice(const QByteArray &content, const QByteArray &model, int column)
{
    QByteArray text =
        content.left(content.indexOf('\x1a') < 0 ? content.size() : content.indexOf('\x1a'));
    text.replace('\r', QByteArray());
    for (const QByteArray &line : text.split('\n')) {
        if (model.isEmpty() || !line.contains(model))
            continue;
        const QList<QByteArray> columns = line.split(';');
        return column < columns.size() ? columns[column] : QByteArray();
    }
    return "____";
}

QByteArray randomText(QRandomGenerator &random, const char *alphabet, int maxLength)
{
    const int length = int(random.bounded(maxLength + 1));
    const qsizetype letters = qsizetype(qstrlen(alphabet));
    QByteArray s;
    for (int i = 0; i < length; ++i)
        s.append(alphabet[random.bounded(int(letters))]);
    return s;
}

// A program folder in a temporary directory with its data folder and price list.
class AppFolder {
public:
    AppFolder() { QDir(m_dir.path()).mkdir(QStringLiteral("data")); }
    bool isValid() const { return m_dir.isValid(); }
    QString appDir() const { return m_dir.path() + u'/'; }
    QString dataDir() const { return appDir() + QStringLiteral("data/"); }
    QString scratchFile() const { return dataDir() + QStringLiteral("temp.jpg"); }

    void addDataFile(const QString &name, const QByteArray &content)
    {
        writeFile(dataDir() + name, content);
    }
    void setPriceList(const QByteArray &content)
    {
        writeFile(appDir() + QStringLiteral("Price.csv"), content);
    }

    // Creates the data module as the program does; the loading error, if any, goes to error.
    std::unique_ptr<TdmData> load(QString *error = nullptr, int threads = 0) const
    {
        auto data = std::make_unique<TdmData>(appDir(), false);
        data->LoadThreads = threads;
        try {
            data->DataModuleCreate();
        } catch (const AppError &e) {
            if (error)
                *error = e.message();
        }
        return data;
    }

private:
    QTemporaryDir m_dir;
};

// Bytes 1 to 255 at random, brackets and line ends among them.
QByteArray binaryBytes()
{
    QRandomGenerator random(7);
    QByteArray bytes(65536, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(1 + random.bounded(255));
    return bytes;
}

// A Unix socket standing at path: it is there, yet no program can read it as a file.
bool makeSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

QStringList leadingRows(const QString &purchase, const QString &used, const QString &fresh)
{
    return {u"Фото="_qs, u"Закупочная цена="_qs + purchase, u"Цена б/у="_qs + used,
            u"Цена нового="_qs + fresh};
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
        QTest::newRow("deletion joins new occurrences")
            << u"aabbx"_qs << u"ab"_qs << QString() << u"x"_qs;
        QTest::newRow("replacement holds searched")
            << u"a-a"_qs << u"a"_qs << u"aa"_qs << u"aa-aa"_qs;
        QTest::newRow("replacement equals searched")
            << u"x y x"_qs << u"x"_qs << u"x"_qs << u"x y x"_qs;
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

    void replaceAllRepeatsLikeSearchingFromTheStart()
    {
        // Steps that have not ended after this many never end on texts this short: they grow
        // without end or come back to an earlier text.
        constexpr int EnoughSteps = 400;
        QRandomGenerator random(1251);
        for (int round = 0; round < 6000; ++round) {
            const QByteArray searched = "a" + randomText(random, "ab", 2);
            const QByteArray by = randomText(random, "ab", int(searched.size()) + 2);
            const QByteArray text = randomText(random, "ab ", 16);
            const std::optional<QByteArray> literal =
                literalReplaceAll(text, searched, by, EnoughSteps);
            if (literal) {
                QCOMPARE(ReplaceAll(text, searched, by), *literal);
            } else if (by.contains(searched)) {
                QCOMPARE(ReplaceAll(text, searched, by), QByteArray(text).replace(searched, by));
            } else {
                QVERIFY_THROWS_EXCEPTION(AppError, ReplaceAll(text, searched, by));
            }
        }
    }

    void replaceAllRefusesStepsThatWouldNotEnd_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("searched");
        QTest::addColumn<QByteArray>("replacement");
        QTest::newRow("comes back to the text")
            << QByteArray("aab") << QByteArray("ab") << QByteArray("ba");
        QTest::newRow("comes back after two steps")
            << QByteArray("acabaabababca ") << QByteArray("abab") << QByteArray("baab");
        QTest::newRow("comes back on a long text")
            << QByteArray(100'000, 'a') + 'b' << QByteArray("ab") << QByteArray("ba");
        QTest::newRow("grows by every step")
            << QByteArray("aab") << QByteArray("ab") << QByteArray("baa");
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
            QFAIL("the replacement should have been refused");
        } catch (const AppError &error) {
            QVERIFY2(error.message().contains(QString::fromLatin1(searched.left(20))),
                     qPrintable(error.message()));
        }
    }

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
        TdmData data(QStringLiteral("/nowhere/"), false);
        for (const QString &model : models) {
            data.Phones.push_back(std::make_unique<TPhone>());
            data.Phones.back()->ModelName = text::fromScreen(model);
        }
        const TPhone *expected = found < 0 ? nullptr : data.Phones[size_t(found)].get();
        QCOMPARE(FindPhone(text::fromScreen(name), data.Phones), expected);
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
        QTest::newRow("longer name in earlier line wins")
            << list << QByteArray("Nokia 3310") << 1 << QByteArray("1");
        QTest::newRow("column 0") << list << QByteArray("C35") << 0 << QByteArray("Siemens C35");
        QTest::newRow("case-sensitive") << list << QByteArray("siemens") << 1 << QByteArray("____");
        QTest::newRow("empty name") << list << QByteArray() << 1 << QByteArray("____");
        QTest::newRow("hyphen, last line without LF")
            << list << QByteArray("-") << 3 << QByteArray("9");
        QTest::newRow("short name") << list << QByteArray("Ab") << 2 << QByteArray("8");
        QTest::newRow("header is a line") << list << cp("б/у") << 0 << cp("Наименование");
        QTest::newRow("match across columns") << list << QByteArray("35;5") << 2 << QByteArray("6");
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

    void priceListAgreesWithReadingLineByLine()
    {
        QRandomGenerator random(62);
        QByteArray content;
        for (int line = 0; line < 3000; ++line)
            content += randomText(random, "abcd-;;\r", 12) + '\n';
        const PriceList prices = PriceList::fromBytes(content);
        for (int round = 0; round < 3000; ++round) {
            const QByteArray model = randomText(random, "abcd-", 6);
            const int column = int(random.bounded(4));
            QCOMPARE(prices.price(model, column), literalPrice(content, model, column));
        }
    }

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
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Price_new.csv"))).isDir());
    }

    // ---- JPEG photo

    void photoDecodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QByteArray>("beforeEnd");
        const QRgb red = qRgb(220, 40, 40), grey = qRgb(190, 190, 190);
        QTest::newRow("rgb") << int(JpegKind::Rgb) << false << red << QByteArray();
        QTest::newRow("rgb fast") << int(JpegKind::Rgb) << true << red << QByteArray();
        QTest::newRow("progressive fast")
            << int(JpegKind::Progressive) << true << red << QByteArray();
        QTest::newRow("grayscale fast") << int(JpegKind::Grayscale) << true << grey << QByteArray();
        QTest::newRow("cmyk fast")
            << int(JpegKind::Cmyk) << true << qRgb(240, 10, 10) << QByteArray();
        QTest::newRow("second frame after the last scan")
            << int(JpegKind::Rgb) << true << red
            << QByteArray("\xff\xc0\x00\x0b\x08\x00\x10\x00\x10\x01\x01\x11\x00", 13);
    }

    void photoDecodes()
    {
        QFETCH(int, kind);
        QFETCH(bool, fast);
        QFETCH(QRgb, colour);
        QFETCH(QByteArray, beforeEnd);
        const QByteArray jpeg = makeJpeg(37, 21, JpegKind(kind));
        TJpegPhoto photo;
        QVERIFY(photo.loadFromBytes(jpeg.chopped(2) + beforeEnd + jpeg.right(2)));
        photo.setDecodeForSpeed(fast);
        QCOMPARE(photo.size(), QSize(37, 21));
        QVERIFY(!photo.isDecoded());
        const QImage image = photo.image();
        QVERIFY(photo.isDecoded());
        QCOMPARE(image.size(), QSize(37, 21));
        const QColor pixel = image.pixelColor(18, 10);
        const QColor wanted(colour);
        QVERIFY2(qAbs(pixel.red() - wanted.red()) < 40 &&
                     qAbs(pixel.green() - wanted.green()) < 40 &&
                     qAbs(pixel.blue() - wanted.blue()) < 40,
                 qPrintable(pixel.name()));
        // Drawn again, the same pixels come from the cache.
        QCOMPARE(photo.image().cacheKey(), image.cacheKey());
    }

    // The pixels come decoded in the form the screen draws, the same as libjpeg's plain output
    // converted to it, and opaque in every byte (the screen copies them as they are).
    void photoDecodesIntoScreenPixels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fast");
        for (const bool fast : {false, true}) {
            const char *mode = fast ? " fast" : "";
            QTest::addRow("rgb%s", mode) << int(JpegKind::Rgb) << fast;
            QTest::addRow("progressive%s", mode) << int(JpegKind::Progressive) << fast;
            QTest::addRow("grayscale%s", mode) << int(JpegKind::Grayscale) << fast;
        }
    }

    void photoDecodesIntoScreenPixels()
    {
        QFETCH(int, kind);
        QFETCH(bool, fast);
        const QByteArray jpeg = makeJpeg(45, 27, JpegKind(kind));
        TJpegPhoto photo;
        QVERIFY(photo.loadFromBytes(jpeg));
        photo.setDecodeForSpeed(fast);
        const QImage image = photo.image();
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QCOMPARE(image, plainDecode(jpeg, fast).convertToFormat(QImage::Format_RGB32));
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(line[x]), 255);
        }
    }

    void photoRejectsBadData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        const QByteArray jpeg = makeJpeg(16, 16);
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not a jpeg") << QByteArray("\xde\xad\xbe\xef") << false;
        QTest::newRow("start marker only") << QByteArray("\xff\xd8") << false;
        QTest::newRow("header cut before the frame") << jpeg.left(30) << false;
        QTest::newRow("zero height") << withDeclaredSize(jpeg, 16, 0) << false;
        QTest::newRow("over 50 megapixels") << withDeclaredSize(jpeg, 7072, 7072) << false;
        QTest::newRow("just under 50 megapixels") << withDeclaredSize(jpeg, 7071, 7071) << true;
        QTest::newRow("the longest side") << withDeclaredSize(jpeg, 65500, 763) << true;
        QTest::newRow("a side too long") << withDeclaredSize(jpeg, 65501, 1) << false;
        QTest::newRow("more bytes than a page holds")
            << jpeg + QByteArray(TJpegPhoto::MaxBytes - jpeg.size() + 1, '\0') << false;
    }

    void photoRejectsBadData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        TJpegPhoto photo;
        QCOMPARE(photo.loadFromBytes(bytes), accepted);
        QCOMPARE(photo.isEmpty(), !accepted || bytes.isEmpty());
        if (photo.isEmpty())
            QVERIFY(photo.image().isNull());
    }

    void truncatedPhotoDecodesWhatItCan_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("kept");
        for (const double kept : {0.5, 0.9}) {
            QTest::addRow("baseline %.1f", kept) << int(JpegKind::Rgb) << kept;
            QTest::addRow("progressive %.1f", kept) << int(JpegKind::Progressive) << kept;
        }
    }

    void truncatedPhotoDecodesWhatItCan()
    {
        QFETCH(int, kind);
        QFETCH(double, kept);
        const QByteArray jpeg = makeJpeg(400, 300, JpegKind(kind));
        TJpegPhoto photo;
        QVERIFY(photo.loadFromBytes(jpeg.left(qsizetype(double(jpeg.size()) * kept))));
        photo.setDecodeForSpeed(true);
        const QImage image = photo.image();
        QCOMPARE(image.size(), QSize(400, 300));
        QVERIFY2(image.pixelColor(10, 10).red() > 180, qPrintable(image.pixelColor(10, 10).name()));
    }

    void corruptedPhotosNeverCrash()
    {
        QRandomGenerator random(2006);
        const QByteArray jpegs[] = {makeJpeg(40, 30), makeJpeg(40, 30, JpegKind::Progressive)};
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes = jpegs[round % 2];
            for (int flips = 1 + int(random.bounded(6)); flips > 0; --flips)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            TJpegPhoto photo;
            if (photo.loadFromBytes(bytes)) {
                photo.setDecodeForSpeed(round % 4 < 2);
                const QImage image = photo.image();
                QVERIFY(image.isNull() || image.size() == photo.size());
            }
        }
    }

    // ---- Loader

    void loaderListsTxtEntriesByUpperCaseName()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList("x;1;2;3\n");
        for (const char *name :
             {"b.txt", "_u.txt", "A.TXT", ".x.txt", "d.TxT", "notes.doc", "e.txt.bak"})
            app.addDataFile(QString::fromLatin1(name), dataFile(u"Название=X"_qs));
        QVERIFY(QDir(app.dataDir()).mkdir(QStringLiteral("c.txt")));
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, QString());
        QStringList files;
        for (const auto &phone : data->Phones)
            files.append(text::toScreen(phone->FileName));
        QCOMPARE(files, (QStringList{u".x.txt"_qs, u"A.TXT"_qs, u"b.txt"_qs, u"c.txt"_qs,
                                     u"d.TxT"_qs, u"_u.txt"_qs}));
        const TPhone &folder = *data->Phones[3];
        QCOMPARE(folder.ModelName, QByteArray("-"));
        QVERIFY(folder.Photo->isEmpty());
        QCOMPARE(screenLines(folder.Params), leadingRows(u"____"_qs, u"____"_qs, u"____"_qs));
    }

    void loaderBuildsPhoneRecord_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("params");
        const QStringList priced = leadingRows(u"1"_qs, u" 2 "_qs, u""_qs);
        QTest::newRow("name and prices")
            << dataFile(u"Название = Nokia 3310\r\n;Вес=1\r\n  Вес  =  133 г  \r\nбез знака"_qs)
            << u"Nokia 3310"_qs
            << priced + QStringList{u"Название=Nokia 3310"_qs, u"Вес=133 г"_qs, u"без знака"_qs};
        QTest::newRow("section and key in other case")
            << cp("[ОБЩИЕ]\nНАЗВАНИЕ=Siemens C35\n") << u"Siemens C35"_qs
            << leadingRows(u"5"_qs, u"6"_qs, u"7"_qs) + QStringList{u"НАЗВАНИЕ=Siemens C35"_qs};
        QTest::newRow("later name counts")
            << dataFile(u"Название=Motorola\r\nНазвание=Nokia 3310"_qs) << u"Nokia 3310"_qs
            << priced + QStringList{u"Название=Motorola"_qs, u"Название=Nokia 3310"_qs};
        QTest::newRow("no name") << dataFile(u"Вес=1"_qs) << u"-"_qs
                                 << leadingRows(u"h"_qs, u""_qs, u""_qs) + QStringList{u"Вес=1"_qs};
        QTest::newRow("no section")
            << QByteArray("[File]\nFoto_1=\n") << u"-"_qs << leadingRows(u"h"_qs, u""_qs, u""_qs);
        QTest::newRow("not in the price list") << dataFile(u"Название=Alcatel"_qs) << u"Alcatel"_qs
                                               << leadingRows(u"____"_qs, u"____"_qs, u"____"_qs) +
                                                      QStringList{u"Название=Alcatel"_qs};
        QTest::newRow("binary file")
            << binaryBytes() << u"-"_qs << leadingRows(u"h"_qs, u""_qs, u""_qs);
        QTest::newRow("million-character line")
            << dataFile(u"Название=Alcatel\r\nОписание="_qs + QString(1'000'000, u'ж'))
            << u"Alcatel"_qs
            << leadingRows(u"____"_qs, u"____"_qs, u"____"_qs) +
                   QStringList{u"Название=Alcatel"_qs, u"Описание="_qs + QString(1'000'000, u'ж')};
    }

    void loaderBuildsPhoneRecord()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, model);
        QFETCH(QStringList, params);
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList(QByteArray("Siemens C35;5;6;7\r\n") + QByteArray(1'000'000, '.') +
                         "\r\nNokia 3310;1; 2 \r\nhyphen-line;h\r\n");
        app.addDataFile(QStringLiteral("phone.txt"), content);
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, QString());
        QCOMPARE(data->Phones.size(), size_t(1));
        QCOMPARE(text::toScreen(data->Phones[0]->ModelName), model);
        QCOMPARE(screenLines(data->Phones[0]->Params), params);
    }

    // The loader's one pass over a data file gives what the in-memory INI file gives.
    void dataFileReadsAsTheInMemoryIniFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("lines before any section") << cp("Название=A\r\n[общие]\r\nВес=1\r\n");
        QTest::newRow("later section of a name replaces")
            << cp("[общие]\nНазвание=A\n[File]\nFoto_1=4142\n[ОБЩИЕ]\nВес=2\n[file]\n");
        QTest::newRow("later key counts")
            << cp("[File]\nFoto_1=41\n foto_1 = 4243 \n[общие]\nНазвание=\n");
        QTest::newRow("text ends at NUL")
            << cp("[общие]\nНазвание=A") + '\0' + cp("B\n[File]\nFoto_1=41\n");
        QTest::newRow("lone CR and LF line ends")
            << cp("[общие]\rНазвание = A \n\r[File]\n\nFoto_1=414\r");
        QTest::newRow("blanks, comments and look-alike sections") << cp(
            " [ ОБЩИЕ ] \r\n ; Название=no\r\n\tНазвание \t= x\r\n[ File ]x\r\nFoto_1=41\r\n");
        QTest::newRow("empty and unclosed sections")
            << cp("[File]\nFoto_1=41\n[]\nFoto_1=42\n[общие\n]\n[общие]]\nНазвание=B\n");
        QTest::newRow("binary") << binaryBytes();
    }

    void dataFileReadsAsTheInMemoryIniFile()
    {
        QFETCH(QByteArray, content);
        const auto ini = TMemIniFile::fromBytes(content);
        const DataFile data(content);
        QCOMPARE(data.modelName(), ini->ReadString(cp("общие"), cp("Название"), "-"));
        ParamLines lines;
        data.appendGeneralLines(lines);
        QCOMPARE(lines.toList(), ini->ReadSectionValues(cp("общие")));
        QCOMPARE(data.generalLineCount(), lines.size());
        QVERIFY(data.generalBytes() >= lines.toList().join().size());
        catalogue::BlockMemory memory;
        const catalogue::SharedBytes photo = data.photo(memory);
        QCOMPARE(photo.view(), ini->ReadBinaryStream("File", "Foto_1"));
        // One object reading one text after another keeps nothing of the earlier one.
        DataFile reused(cp("[общие]\nНазвание=Earlier\nВес=1\n[File]\nFoto_1=4142\n"));
        reused.read(content);
        QCOMPARE(reused.modelName(), data.modelName());
        ParamLines reusedLines;
        reused.appendGeneralLines(reusedLines);
        QCOMPARE(reusedLines, lines);
        QCOMPARE(reused.photo(memory).view(), photo.view());
    }

    // Lines kept in shared memory: appending to one object, whether its room came from a
    // block or from the heap, never shows in another one, nor in what the block hands out next.
    void paramLinesKeepEveryObjectApart_data()
    {
        QTest::addColumn<bool>("inBlock");
        QTest::newRow("heap") << false;
        QTest::newRow("block") << true;
    }

    void paramLinesKeepEveryObjectApart()
    {
        QFETCH(bool, inBlock);
        catalogue::BlockMemory memory;
        ParamLines lines;
        if (inBlock)
            lines.reserve(2, 100, memory);
        lines.append("a=1");
        lines.append({"b", "=", "2"});
        if (inBlock)
            lines.giveBackRoom(memory);
        std::memset(memory.take(16).data, 'x', 16);

        ParamLines copy = lines;
        copy.append("c=3");
        lines.append("d=4");
        const QList<QByteArray> expected{"a=1", "b=2", "d=4"};
        QCOMPARE(lines.toList(), expected);
        QCOMPARE(copy.toList(), (QList<QByteArray>{"a=1", "b=2", "c=3"}));

        ParamLines moved = std::move(lines);
        QCOMPARE(moved.toList(), expected);
        QVERIFY(lines.isEmpty()); // NOLINT(bugprone-use-after-move): the moved-from state is tested
        lines.append("e=5");
        QCOMPARE(lines.toList(), QList<QByteArray>{"e=5"});
        QCOMPARE(moved.toList(), expected);
    }

    // Pieces stay readable after the memory that handed them out is gone, pieces larger than a
    // block included, and no two pieces overlap.
    void blockPiecesOutliveTheirMemory()
    {
        std::vector<catalogue::SharedBytes> pieces;
        {
            catalogue::BlockMemory memory;
            for (const qsizetype size : {qsizetype(1) << 20, qsizetype(20) << 20, qsizetype(5)}) {
                for (int i = 0; i < 9; ++i) {
                    const char fill = char('a' + pieces.size() % 26);
                    catalogue::BlockMemory::Piece piece = memory.take(size + 10);
                    std::memset(piece.data, fill, size_t(size + 10));
                    memory.keepOfLast(size);
                    pieces.emplace_back(std::move(piece.owner), QByteArrayView(piece.data, size));
                }
            }
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            const QByteArrayView bytes = pieces[i].view();
            const char fill = char('a' + i % 26);
            QVERIFY2(std::all_of(bytes.begin(), bytes.end(), [fill](char c) { return c == fill; }),
                     qPrintable(QString::number(i)));
        }
    }

    void loaderPhotos_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QSize>("size");
        const QByteArray hex = makeJpeg(48, 32).toHex();
        const qsizetype cut = hex.size() * 9 / 10 / 2 * 2;
        QTest::newRow("upper-case hex") << hex.toUpper() << QSize(48, 32);
        QTest::newRow("odd last digit ignored") << hex + "F" << QSize(48, 32);
        QTest::newRow("cut by a bad pair") << hex.left(cut) + "G0" + hex.mid(cut) << QSize(48, 32);
        QTest::newRow("no photo") << QByteArray() << QSize();
        QTest::newRow("not a jpeg") << QByteArray("4142434445") << QSize();
        QTest::newRow("cut inside the header") << hex.left(40) << QSize();
    }

    void loaderPhotos()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QSize, size);
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList("");
        app.addDataFile(QStringLiteral("phone.txt"), dataFile(u"Название=X"_qs, hex));
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, QString());
        QCOMPARE(data->Phones.size(), size_t(1));
        const TJpegPhoto &photo = *data->Phones[0]->Photo;
        QCOMPARE(photo.isEmpty(), size.isEmpty());
        QCOMPARE(photo.size(), size);
        QCOMPARE(photo.decodesForSpeed(), !size.isEmpty());
        QVERIFY(!photo.isDecoded());
        if (!photo.isEmpty())
            QCOMPARE(photo.image().size(), size);
        QCOMPARE(readFile(app.scratchFile()), ini::decodeHex(hex));
    }

    void scratchFileHoldsLastPhonesPhoto_data()
    {
        QTest::addColumn<QByteArray>("last");
        QTest::newRow("last with a larger photo") << makeJpeg(64, 48);
        QTest::newRow("last with a smaller photo") << makeJpeg(4, 4);
        QTest::newRow("last without photo") << QByteArray();
    }

    void scratchFileHoldsLastPhonesPhoto()
    {
        QFETCH(QByteArray, last);
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList("");
        const QByteArray first = makeJpeg(16, 16);
        app.addDataFile(QStringLiteral("z.txt"), dataFile(u"Название=Z"_qs, last.toHex()));
        app.addDataFile(QStringLiteral("a.txt"), dataFile(u"Название=A"_qs, first.toHex()));
        const auto data = app.load();
        QCOMPARE(data->Phones.size(), size_t(2));
        QCOMPARE(readFile(app.scratchFile()), last);
    }

    void missingPriceListEndsLoadingAtFirstPhone()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        const QByteArray jpeg = makeJpeg(8, 8);
        app.addDataFile(QStringLiteral("a.txt"), dataFile(u"Название=A"_qs, jpeg.toHex()));
        app.addDataFile(QStringLiteral("b.txt"), dataFile(u"Название=B"_qs));
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, u"File not found"_qs);
        QVERIFY(data->Phones.empty());
        QCOMPARE(readFile(app.scratchFile()), jpeg);
    }

    // The scratch file serves no phone: where it cannot be made, every phone loads, no later
    // write is tried, and its error is raised once, after the load.
    void blockedScratchFileIsReportedOnceAndTheLoadGoesOn_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("pool") << 0;
    }

    void blockedScratchFileIsReportedOnceAndTheLoadGoesOn()
    {
        QFETCH(int, threads);
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList("A;1;2;3\n");
        const QByteArray jpeg = makeJpeg(8, 8);
        for (const QString &name : {u"a.txt"_qs, u"b.txt"_qs, u"c.txt"_qs})
            app.addDataFile(name, dataFile(u"Название=A"_qs, jpeg.toHex()));
        QVERIFY(QDir(app.dataDir()).mkdir(QStringLiteral("temp.jpg")));
        QString error;
        bool scratchOnly = false;
        TdmData data(app.appDir(), false);
        data.LoadThreads = threads;
        try {
            data.DataModuleCreate();
        } catch (const ScratchFileError &e) {
            scratchOnly = true;
            error = e.message();
        }
        QVERIFY(scratchOnly);
        QCOMPARE(error, u"Cannot create file \"%1\". %2"_qs.arg(app.scratchFile(),
                                                                qt_error_string(EISDIR)));
        QCOMPARE(data.Phones.size(), size_t(3));
        QVERIFY(!data.LoadEndedEarly);
        for (const auto &phone : data.Phones) {
            QCOMPARE(phone->Photo->bytes(), jpeg);
            QCOMPARE(GetParamValue(*phone, text::cp("Цена нового")), QByteArray("3"));
        }
    }

    // An error that ends the load still comes with the scratch file's, in one message.
    void blockedScratchFileAndAnEndingErrorAreReportedTogether()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        app.addDataFile(QStringLiteral("a.txt"), dataFile(u"Название=A"_qs));
        QVERIFY(QDir(app.dataDir()).mkdir(QStringLiteral("temp.jpg")));
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, u"Cannot create file \"%1\". %2\nFile not found"_qs.arg(
                            app.scratchFile(), qt_error_string(EISDIR)));
        QVERIFY(data->Phones.empty());
        QVERIFY(data->LoadEndedEarly);
    }

    // A catalogue large enough for the pool's threads to read far ahead of the phone that fails:
    // whatever the threads, the phones before the failing one are kept in order with their own
    // photos and prices, the error is the failing phone's, and "temp.jpg" holds the photo of
    // the last phone whose photo reached it.
    void loadingKeepsCatalogueOrderOnEveryThreadCount_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("failing"); // the data file that cannot be read, -1 for none
        QTest::addColumn<bool>("priced");
        for (const int threads : {1, 3, 0}) {
            QTest::addRow("all load, %d threads", threads) << threads << -1 << true;
            QTest::addRow("first fails, %d threads", threads) << threads << 0 << true;
            QTest::addRow("second fails, %d threads", threads) << threads << 1 << true;
            QTest::addRow("middle fails, %d threads", threads) << threads << 150 << true;
            QTest::addRow("last fails, %d threads", threads) << threads << 299 << true;
            QTest::addRow("no price list, %d threads", threads) << threads << -1 << false;
            QTest::addRow("no price list, first fails, %d threads", threads)
                << threads << 0 << false;
        }
    }

    void loadingKeepsCatalogueOrderOnEveryThreadCount()
    {
        QFETCH(int, threads);
        QFETCH(int, failing);
        QFETCH(bool, priced);
        constexpr int count = 300;
        AppFolder app;
        QVERIFY(app.isValid());
        QByteArray prices;
        QList<QByteArray> photos;
        const auto fileName = [](int i) {
            return u"phone-"_qs + QString::number(i).rightJustified(4, u'0') + u".txt"_qs;
        };
        for (int i = 0; i < count; ++i) {
            const QString model = u"Model "_qs + QString::number(i).rightJustified(4, u'0');
            prices += model.toLatin1() + ';' + QByteArray::number(i) + ";u;n\n";
            // Every photo has a size of its own; every seventh is no JPEG at all.
            photos.append(i % 7 == 3 ? "not a photo " + QByteArray::number(i)
                                     : makeJpeg(1 + i % 64, 1 + i / 64));
            if (i == failing)
                QVERIFY(makeSocket(app.dataDir() + fileName(i)));
            else
                app.addDataFile(fileName(i), dataFile(u"Название="_qs + model, photos[i].toHex()));
        }
        if (priced)
            app.setPriceList(prices);

        QString error;
        const auto data = app.load(&error, threads);
        const int kept = !priced ? 0 : failing < 0 ? count : failing;
        QCOMPARE(int(data->Phones.size()), kept);
        for (int i = 0; i < kept; ++i) {
            const TPhone &phone = *data->Phones[size_t(i)];
            QCOMPARE(text::toScreen(phone.FileName), fileName(i));
            const QString model = u"Model "_qs + QString::number(i).rightJustified(4, u'0');
            QCOMPARE(text::toScreen(phone.ModelName), model);
            QCOMPARE(screenLines(phone.Params), leadingRows(QString::number(i), u"u"_qs, u"n"_qs) +
                                                    QStringList{u"Название="_qs + model});
            QCOMPARE(phone.Photo->bytes(), i % 7 == 3 ? QByteArray() : photos[i]);
        }
        if (failing >= 0) {
            QVERIFY2(error.contains(fileName(failing)), qPrintable(error));
        } else if (!priced) {
            QCOMPARE(error, u"File not found"_qs);
        } else {
            QCOMPARE(error, QString());
        }
        const int lastReached = failing < 0 ? (priced ? count - 1 : 0) : failing - 1;
        QCOMPARE(readFile(app.scratchFile()),
                 lastReached < 0 ? QByteArray("<missing>") : photos[lastReached]);
    }

    void emptyOrMissingDataFolderNeedsNoPriceList_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("empty folder") << true;
        QTest::newRow("no folder") << false;
    }

    void emptyOrMissingDataFolderNeedsNoPriceList()
    {
        QFETCH(bool, folderExists);
        AppFolder app;
        QVERIFY(app.isValid());
        if (!folderExists)
            QVERIFY(QDir(app.dataDir()).removeRecursively());
        QString error;
        const auto data = app.load(&error);
        QCOMPARE(error, QString());
        QVERIFY(data->Phones.empty());
    }

    void dataModuleLifecycle()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        TdmData data(app.appDir(), true);
        data.DataModuleCreate();
        QVERIFY(data.DeveloperMode);
        data.Phones.push_back(std::make_unique<TPhone>());
        data.DataModuleDestroy();
        QVERIFY(data.Phones.empty());
    }

    // ---- catalogue-check

    void checkToolPrintsCatalogue()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        app.setPriceList(cp("Сименс;1;2;3\n"));
        app.addDataFile(QStringLiteral("a.txt"),
                        dataFile(u"Название=Сименс\r\nВес = 90 г"_qs, makeJpeg(30, 20).toHex()));
        app.addDataFile(QStringLiteral("b.txt"), QByteArray());
        QProcess tool;
        tool.start(QStringLiteral(CATALOGUE_CHECK), {app.appDir()});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.readAllStandardError(), QByteArray());
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), u"phones: 2\n"
                                                                  "phone 1: a.txt\n"
                                                                  "  model: Сименс\n"
                                                                  "  photo: 30x20\n"
                                                                  "  param: Фото=\n"
                                                                  "  param: Закупочная цена=1\n"
                                                                  "  param: Цена б/у=2\n"
                                                                  "  param: Цена нового=3\n"
                                                                  "  param: Название=Сименс\n"
                                                                  "  param: Вес=90 г\n"
                                                                  "phone 2: b.txt\n"
                                                                  "  model: -\n"
                                                                  "  photo: none\n"
                                                                  "  param: Фото=\n"
                                                                  "  param: Закупочная цена=____\n"
                                                                  "  param: Цена б/у=____\n"
                                                                  "  param: Цена нового=____\n"_qs);
    }

    void checkToolReportsLoadingError()
    {
        AppFolder app;
        QVERIFY(app.isValid());
        app.addDataFile(QStringLiteral("a.txt"), dataFile(u"Название=A"_qs));
        QProcess tool;
        tool.start(QStringLiteral(CATALOGUE_CHECK), {app.appDir()});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 1);
        QCOMPARE(tool.readAllStandardOutput(), QByteArray("phones: 0\n"));
        QCOMPARE(tool.readAllStandardError(), QByteArray("error: File not found\n"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
