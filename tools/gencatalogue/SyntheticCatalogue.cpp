/*
 * Builds a benchmark catalogue in memory and reads the command-line options that size it. A pool
 * of values is drawn for each characteristic first, then each phone picks one value from every
 * pool, and the price list is drawn last from the finished phones. All these draws share one
 * generator with a fixed seed, so adding, removing or reordering a draw changes everything drawn
 * after it.
 */
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"
#include "tools/gencatalogue/PhonePicture.h"
#include "tools/gencatalogue/Random.h"

#include <QCommandLineParser>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QStringList baseFieldNames{
    u"Стандарт"_s,
    u"Тип корпуса"_s,
    u"Размеры"_s,
    u"Вес"_s,
    u"Цвета корпуса"_s,
    u"Тип дисплея"_s,
    u"Количество цветов"_s,
    u"Разрешение дисплея"_s,
    u"Аккумулятор"_s,
    u"Время работы в режиме разговора"_s,
    u"Время работы в режиме ожидания"_s,
    u"Встроенная память"_s,
    u"Карта памяти"_s,
    u"Телефонная книга"_s,
    u"Полифония"_s,
    u"Виброзвонок"_s,
    u"Громкая связь"_s,
    u"Диктофон"_s,
    u"MMS"_s,
    u"WAP"_s,
    u"GPRS"_s,
    u"EDGE"_s,
    u"Bluetooth"_s,
    u"ИК-порт"_s,
    u"USB"_s,
    u"Java"_s,
    u"Камера"_s,
    u"Разрешение камеры"_s,
    u"Запись видео"_s,
    u"MP3-плеер"_s,
    u"FM-радио"_s,
    u"Органайзер"_s,
    u"Будильник"_s,
    u"Калькулятор"_s,
    u"Комплектация"_s,
    u"Особенности"_s,
};

const QStringList words{
    u"встроенный"_s, u"сенсорный"_s, u"до"_s,     u"часов"_s,     u"пикселей"_s,
    u"цветов"_s,     u"поддержка"_s, u"стерео"_s, u"гарнитура"_s, u"аккумулятор"_s,
    u"карта"_s,      u"памяти"_s,    u"режим"_s,  u"корпус"_s,    u"клавиша"_s,
    u"подсветка"_s,  u"Мб"_s,        u"Кб"_s,     u"GSM 900"_s,   u"GSM 1800"_s,
};

// Gives every index its own name by going round the 36 base names: 0 is "Стандарт", 36 is
// "Стандарт 2" and 72 is "Стандарт 3".
QString fieldName(int index)
{
    const qsizetype base = baseFieldNames.size();
    const QString &name = baseFieldNames.at(index % base);
    return index < base ? name : u"%1 %2"_s.arg(name).arg(index / base + 1);
}

// A value of one of the kinds the catalogue holds: a yes/no mark, a number with a unit, a few
// words, or a long text.
QString randomValue(Random &r)
{
    switch (r.below(4)) {
    case 0:
        return r.chance(60) ? u"#Да#"_s : u"#Нет#"_s;
    case 1:
        return u"%1 %2"_s.arg(r.between(1, 5000))
            .arg(r.pick({u"Кб"_s, u"часов"_s, u"г"_s, u"мм"_s}));
    case 2: {
        QStringList chosen;
        for (int i = r.between(2, 5); i > 0; --i)
            chosen.append(r.pick(words));
        return chosen.join(u' ');
    }
    default: {
        QStringList chosen;
        for (int i = r.between(10, 30); i > 0; --i)
            chosen.append(r.pick(words));
        return chosen.join(u' ');
    }
    }
}

std::vector<QStringList> valuePools(int params, Random &r)
{
    std::vector<QStringList> pools(static_cast<std::size_t>(params));
    for (QStringList &pool : pools) {
        // At least two values go into each pool, because Random::pick on an empty list would take
        // a remainder by zero. Equal values may occur twice.
        for (int i = r.between(2, 40); i > 0; --i)
            pool.append(randomValue(r));
    }
    return pools;
}

// Pads with zeros on the left, so 42 at width 6 becomes 000042; a longer number is kept whole.
QByteArray paddedNumber(int n, int width)
{
    return QByteArray::number(n).rightJustified(width, '0');
}

QList<QByteArray> priceLines(const std::vector<GeneratedPhone> &phones, int count, Random &r)
{
    std::vector<std::size_t> order(phones.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A Fisher–Yates shuffle from the end: each place swaps with itself or an earlier one, so
    // every phone stays in the order exactly once. With no phones the loop does not run.
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[std::size_t(r.below(int(i)))]);
    QList<QByteArray> lines{text::cp("Наименование;закупка;б/у;новые;")};
    for (int i = 0; i < count; ++i) {
        // A multiple of 10 keeps both divisions below exact: 1000 gives the line's prices 800, 500
        // and 1000.
        const int fresh = r.between(100, 3000) * 10;
        const QByteArray prices = ';' + QByteArray::number(fresh * 8 / 10) + ';' +
                                  QByteArray::number(fresh / 2) + ';' + QByteArray::number(fresh);
        // Past the last phone the line number names an accessory: with 100 phones and 102 lines,
        // the last two are numbers 100 and 101.
        if (std::size_t(i) < order.size())
            lines.append(text::cp("Телефон ") + phones[order[std::size_t(i)]].modelName + prices);
        else
            lines.append(text::cp("Чехол кожаный №") + QByteArray::number(i) + prices);
    }
    return lines;
}

} // namespace

GeneratedCatalogue makeSyntheticCatalogue(const SyntheticOptions &options, QSize sizeOfPhotos)
{
    Random random(4242);
    const std::vector<QStringList> pools = valuePools(options.params, random);
    std::optional<NoisyPhotoMaker> photos;
    if (options.photoBytes > 0)
        photos.emplace(options.photoBytes, sizeOfPhotos);
    // About 200 million pixels of different photos at most, and no more than 64 of them.
    std::vector<QByteArray> madePhotos;
    // Widened before multiplying, so that large sides do not overflow an int.
    const qint64 photoPixels = qint64(sizeOfPhotos.width()) * sizeOfPhotos.height();
    // 800x800 would allow 312 photos and is held to 64, 4000x3000 gives 16, and a picture above
    // 200 million pixels still gets one. Zero stands for no fixed size.
    const size_t differentPhotos =
        sizeOfPhotos.isValid()
            ? size_t(std::clamp<qint64>(200'000'000 / std::max<qint64>(photoPixels, 1), 1, 64))
            : 0;
    const QStringList makers{u"Veltra"_s, u"Norimo"_s, u"Orbeta"_s, u"Kvanta"_s, u"Soleno"_s};
    // Six digits or more, the same for all phones, so that file names sort in number order.
    const int width = std::max(6, int(QByteArray::number(options.phones).size()));
    GeneratedCatalogue catalogue;
    for (int n = 1; n <= options.phones; ++n) {
        GeneratedPhone phone;
        phone.fileName = u"phone-"_s + QString::fromLatin1(paddedNumber(n, width)) + u".txt"_s;
        phone.modelName =
            text::fromScreen(makers.at(n % makers.size())) + ' ' + paddedNumber(n, width);
        phone.lines.append(text::cp("Название=") + phone.modelName);
        for (int p = 0; p < options.params; ++p)
            phone.lines.append(
                text::fromScreen(fieldName(p) + u'=' + random.pick(pools[std::size_t(p)])));
        // Without a fixed size every phone gets a photo of its own.
        if (photos && differentPhotos == 0) {
            phone.photo = photos->make(random);
        } else if (photos) {
            // While the store fills, the index below lands on the photo just made; after that it
            // goes round. With 16 photos, phone 17 gets the photo of phone 1.
            if (madePhotos.size() < differentPhotos)
                madePhotos.push_back(photos->make(random));
            phone.photo = madePhotos[size_t(n - 1) % madePhotos.size()];
        }
        catalogue.phones.push_back(std::move(phone));
    }
    // Needs the finished phones, since the lines copy their model names.
    catalogue.priceLines = priceLines(
        catalogue.phones, options.priceLines < 0 ? options.phones : options.priceLines, random);
    // Deals the first eight characteristics out in turn, indexes 0, 2, 4, 6 to one set and 1, 3,
    // 5, 7 to the other. With fewer than two, the second set holds only "Фото".
    const int setSize = std::min(options.params, 8);
    for (int set = 0; set < 2; ++set) {
        FieldSet fieldSet{u"Набор %1"_s.arg(set + 1), {text::cp("Фото")}};
        for (int p = set; p < setSize; p += 2)
            fieldSet.fields.append(text::fromScreen(fieldName(p)));
        catalogue.fieldSets.push_back(fieldSet);
    }
    return catalogue;
}

// The fallback is returned unchecked, which lets the default of -1 for price lines through
// although a negative number cannot be given. A number too large for an int fails like any other
// text.
int countOption(const QCommandLineParser &parser, const QString &option, int fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0)
        throw AppError(QStringLiteral("--%1 needs a whole number of 0 or more").arg(option));
    return value;
}

SyntheticOptions syntheticOptionsFrom(const QCommandLineParser &parser, SyntheticOptions defaults)
{
    defaults.phones = countOption(parser, QStringLiteral("phones"), defaults.phones);
    defaults.params = countOption(parser, QStringLiteral("params"), defaults.params);
    defaults.photoBytes = countOption(parser, QStringLiteral("photo-bytes"), defaults.photoBytes);
    defaults.priceLines = countOption(parser, QStringLiteral("price-lines"), defaults.priceLines);
    return defaults;
}

QSize photoSizeFrom(const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("photo-size")))
        return {};
    const QStringList sides = parser.value(QStringLiteral("photo-size")).split(u'x');
    bool wide = false, high = false;
    const QSize size =
        sides.size() == 2 ? QSize(sides[0].toInt(&wide), sides[1].toInt(&high)) : QSize();
    // A flag stays false when its side is no number or when there are not exactly two sides, as in
    // 800 or 800x600x3. Sides of zero or less are refused too, so a returned valid size always has
    // pixels.
    if (!wide || !high || size.isEmpty())
        throw AppError(QStringLiteral("--photo-size needs WIDTHxHEIGHT, as 800x800"));
    return size;
}
