/*
 * Builds a made-up phone catalogue in memory: phones with text fields and a drawn photo, a price
 * list, field sets, parser settings and print replacements. makeDemoCatalogue runs the steps: each
 * row of the models table goes through its own DemoPhoneBuilder, then the prices are drawn and
 * checked against the phone names, and the fixed tables are added last. One Random object is
 * shared by the phones and the prices, so the order of its calls is part of the result: a draw
 * added, dropped or moved changes what later phones and prices get. Text is composed in QString or
 * UTF-8 literals and turned into 1251 bytes when a line is stored.
 */
#include "tools/gencatalogue/DemoCatalogue.h"

#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"
#include "tools/gencatalogue/PhonePicture.h"
#include "tools/gencatalogue/Random.h"

#include <QHash>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The drawings at 84 % of their size: the photo view draws a photo 3 pixels in and 19 down in
// its 90 × 140 cells and the table 3 pixels in in its 100-pixel columns and 130-pixel photo
// row, which leaves 84 × 118 pixels inside both.
constexpr QSize DemoPhotoSize(84, 109);

// The kind selects the display, memory, battery and price ranges and decides which fields a phone
// has. The switches over it have no default branch, so a new kind needs its own case in
// addDisplay, addMemory and newPrice; without one, newPrice would return 0 and the display values
// would stay empty.
enum class Kind { Basic, Camera, Music, Business, Smart };

// One row of the plan that the random draws fill out. The strings are UTF-8 literals, so they go
// through text::cp or QString::fromUtf8 before use; joining them raw to 1251 bytes would garble
// the Cyrillic names.
struct DemoModel {
    const char *maker;
    const char *model;
    // Becomes the file name with .txt added. It is written out by hand in Latin letters, also for
    // the Cyrillic models, and nothing here checks that two rows differ.
    const char *fileStem;
    BodyShape shape;
    Kind kind;
    // More than a printed date: 2004 takes GPRS away from Basic phones and gives bar phones an
    // outer antenna, 2005 opens the camera to Basic phones, and 2006 brings EDGE and the newer
    // Bluetooth version.
    int year;
    // Defaults to false, so rows without the feature leave the last value out.
    bool threeG = false;
};

// clang-format off
const DemoModel models[] = {
    {"Veltra", "V110", "veltra-v110", BodyShape::Bar, Kind::Basic, 2004},
    {"Veltra", "V215", "veltra-v215", BodyShape::Bar, Kind::Camera, 2005},
    {"Veltra", "V320 Flip", "veltra-v320-flip", BodyShape::Flip, Kind::Camera, 2005},
    {"Veltra", "V450 Slide", "veltra-v450-slide", BodyShape::Slider, Kind::Music, 2006},
    {"Veltra", "V560", "veltra-v560", BodyShape::Bar, Kind::Business, 2006},
    {"Veltra", "V700 Pro", "veltra-v700-pro", BodyShape::Pda, Kind::Smart, 2006, true},
    {"Veltra", "V830 Slide", "veltra-v830-slide", BodyShape::Slider, Kind::Camera, 2006, true},
    {"Norimo", "N12", "norimo-n12", BodyShape::Bar, Kind::Basic, 2004},
    {"Norimo", "N15 Lite", "norimo-n15-lite", BodyShape::Bar, Kind::Basic, 2005},
    {"Norimo", "N24", "norimo-n24", BodyShape::Flip, Kind::Basic, 2004},
    {"Norimo", "N36 Color", "norimo-n36-color", BodyShape::Bar, Kind::Camera, 2005},
    {"Norimo", "N48 Music", "norimo-n48-music", BodyShape::Bar, Kind::Music, 2005},
    {"Norimo", "N60", "norimo-n60", BodyShape::Slider, Kind::Camera, 2006},
    {"Norimo", "N72", "norimo-n72", BodyShape::Flip, Kind::Business, 2006, true},
    {"Norimo", "N90 Navigator", "norimo-n90-navigator", BodyShape::Pda, Kind::Smart, 2006},
    {"Orbeta", "Flip 20", "orbeta-flip-20", BodyShape::Flip, Kind::Camera, 2005},
    {"Orbeta", "Flip 30", "orbeta-flip-30", BodyShape::Flip, Kind::Music, 2006},
    {"Orbeta", "Star 5", "orbeta-star-5", BodyShape::Bar, Kind::Basic, 2004},
    {"Orbeta", "Star 7", "orbeta-star-7", BodyShape::Bar, Kind::Camera, 2005},
    {"Orbeta", "Slide X", "orbeta-slide-x", BodyShape::Slider, Kind::Music, 2006},
    {"Orbeta", "Tab 1", "orbeta-tab-1", BodyShape::Pda, Kind::Smart, 2005},
    {"Kvanta", "K-100", "kvanta-k-100", BodyShape::Bar, Kind::Basic, 2004},
    {"Kvanta", "K-150", "kvanta-k-150", BodyShape::Bar, Kind::Basic, 2005},
    {"Kvanta", "K-250 Foto", "kvanta-k-250-foto", BodyShape::Bar, Kind::Camera, 2005},
    {"Kvanta", "K-300 Duo", "kvanta-k-300-duo", BodyShape::Flip, Kind::Camera, 2005},
    {"Kvanta", "K-400 Sport", "kvanta-k-400-sport", BodyShape::Bar, Kind::Music, 2006},
    {"Kvanta", "K-520 Office", "kvanta-k-520-office", BodyShape::Bar, Kind::Business, 2006},
    {"Kvanta", "K-900 Kommunikator", "kvanta-k-900-kommunikator", BodyShape::Pda, Kind::Smart, 2006, true},
    {"Soleno", "Aria", "soleno-aria", BodyShape::Bar, Kind::Basic, 2005},
    {"Soleno", "Bolero", "soleno-bolero", BodyShape::Slider, Kind::Music, 2005},
    {"Soleno", "Canto", "soleno-canto", BodyShape::Bar, Kind::Music, 2006},
    {"Soleno", "Duetto", "soleno-duetto", BodyShape::Flip, Kind::Camera, 2006},
    {"Soleno", "Forte", "soleno-forte", BodyShape::Slider, Kind::Music, 2006, true},
    {"Soleno", "Largo", "soleno-largo", BodyShape::Pda, Kind::Smart, 2006},
    {"Miraxa", "M1 Classic", "miraxa-m1-classic", BodyShape::Bar, Kind::Basic, 2004},
    {"Miraxa", "M3 Slider", "miraxa-m3-slider", BodyShape::Slider, Kind::Camera, 2005},
    {"Miraxa", "M5 Photo", "miraxa-m5-photo", BodyShape::Bar, Kind::Camera, 2006},
    {"Miraxa", "M7 Music", "miraxa-m7-music", BodyShape::Bar, Kind::Music, 2006},
    {"Miraxa", "M9 Communicator", "miraxa-m9-communicator", BodyShape::Pda, Kind::Smart, 2005},
    {"Miraxa", "MX Flip", "miraxa-mx-flip", BodyShape::Flip, Kind::Business, 2005},
    {"Сполох", "С-10", "spoloh-s-10", BodyShape::Bar, Kind::Basic, 2004},
    {"Сполох", "С-20 Турист", "spoloh-s-20-turist", BodyShape::Bar, Kind::Basic, 2005},
    {"Сполох", "С-30 Раскладной", "spoloh-s-30-raskladnoj", BodyShape::Flip, Kind::Basic, 2005},
    {"Сполох", "С-40 Фото", "spoloh-s-40-foto", BodyShape::Bar, Kind::Camera, 2006},
    {"Сполох", "С-50 Музыка", "spoloh-s-50-muzyka", BodyShape::Slider, Kind::Music, 2006},
};
// clang-format on

struct BodyColour {
    // Also the key by which look() finds the colour again, so names must stay unique; with two
    // equal names the later entry would win there.
    QString name;
    QColor colour;
};

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. addBody picks from it by index and needs at least as many entries as the
// colours it draws for one phone.
const std::vector<BodyColour> &bodyColours()
{
    static const std::vector<BodyColour> colours{
        {u"черный"_s, QColor(34, 34, 38)},       {u"серебристый"_s, QColor(178, 182, 190)},
        {u"синий"_s, QColor(40, 70, 160)},       {u"красный"_s, QColor(170, 30, 35)},
        {u"белый"_s, QColor(232, 232, 228)},     {u"графитовый"_s, QColor(72, 74, 82)},
        {u"золотистый"_s, QColor(200, 168, 90)}, {u"бордовый"_s, QColor(110, 22, 42)},
        {u"зеленый"_s, QColor(40, 120, 72)},     {u"оранжевый"_s, QColor(228, 120, 30)},
        {u"розовый"_s, QColor(222, 120, 160)},   {u"голубой"_s, QColor(90, 160, 220)},
    };
    return colours;
}

// Code 160 exists in 1251 too, so it survives text::fromScreen instead of turning into '?', and
// text::isBlank does not count it as a blank.
const QChar noBreakSpace(0xA0);

// The # signs belong to the stored value. Several fields write the same marked word with a remark
// after it, and printReplacements matches one such value literally, so the marks have to be
// spelled alike everywhere.
QString yesNo(bool yes)
{
    return yes ? u"#Да#"_s : u"#Нет#"_s;
}

// The no-break space keeps the number and its abbreviation on one line when the text is wrapped.
QString year(int y)
{
    return QString::number(y) + noBreakSpace + u"г."_s;
}

// "5 часов", "1 час", "3 часа": the noun form that goes with the number.
QString hours(int n)
{
    // Russian picks the form by the last digit, except that 11 to 14 take the plural whatever they
    // end in. So 21 gives "21 час" and 22 gives "22 часа", but 12 gives "12 часов"; this is why
    // the last two digits are tested first.
    const int lastTwo = n % 100;
    const int last = n % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QString::number(n) + u" часов"_s;
    if (last == 1)
        return QString::number(n) + u" час"_s;
    if (last >= 2 && last <= 4)
        return QString::number(n) + u" часа"_s;
    return QString::number(n) + u" часов"_s;
}

// "до 1 часа", "до 5 часов".
QString upTo(int n)
{
    // After "до" the noun is in the genitive, which has two forms here instead of the three in
    // hours(): 21 gives "до 21 часа", while 11 and 22 give "часов".
    const bool one = n % 10 == 1 && n % 100 != 11;
    return u"до %1 %2"_s.arg(n).arg(one ? u"часа"_s : u"часов"_s);
}

// Makes one sentence of several phrases: joined by commas, first letter raised, full stop at the
// end. The count must be at least 1, because the first character of the joined text is written to
// without a check for an empty one. Some phrases hold commas themselves, so the result cannot be
// split back at commas.
QString joinPhrases(Random &random, const QStringList &phrases, int count)
{
    QString textOut = random.pickSome(phrases, count).join(u", "_s);
    textOut[0] = textOut[0].toUpper();
    return textOut + u'.';
}

// Works for one phone and one call of build(): lines and colours are appended and not cleared, so
// a second call would repeat the fields. It keeps references to the plan and the generator, and
// both must outlive it.
class DemoPhoneBuilder {
public:
    DemoPhoneBuilder(const DemoModel &plan, Random &random)
        : s(plan)
        , r(random)
    {}

    GeneratedPhone build();

private:
    // Appends one "name=value" line in 1251; the order of the calls is the order of the lines. A
    // character outside 1251 would be stored as '?', so new texts have to stay within that set.
    void add(const QString &name, const QString &value)
    {
        m_lines.append(text::fromScreen(name + u'=' + value));
    }

    bool is(Kind kind) const { return s.kind == kind; }
    bool modern() const { return !is(Kind::Basic); }
    // Asks stored values and makes no draw, so addCamera and addTexts get the same answer. Every
    // kind but Basic has a camera; a Basic phone needs both a year from 2005 on and the lucky draw
    // made in build().
    bool hasCamera() const { return modern() || (s.year >= 2005 && m_basicCamera); }
    // The extra player can fall to any kind, so even a Basic phone may get the full set of sound
    // fields.
    bool plays() const { return is(Kind::Music) || is(Kind::Smart) || m_playerExtra; }

    void addGeneral();
    void addBody();
    void addDisplay();
    void addPower();
    void addMemory();
    void addCalls();
    void addMessaging();
    void addConnections();
    void addCamera();
    void addSound();
    void addSmartphone();
    void addOrganiser();
    void addTexts();
    PhoneLook look();

    // Refers to a row of the models table, which lasts as long as the program.
    const DemoModel &s;
    Random &r;
    QList<QByteArray> m_lines;
    // Filled by addBody in drawn order. The first name decides the colour of the picture, and
    // addTexts words the number of variants from the size of the list.
    QStringList m_colours;
    bool m_basicCamera = false;
    bool m_playerExtra = false;
};

void DemoPhoneBuilder::addGeneral()
{
    const QString maker = QString::fromUtf8(s.maker);
    add(u"Название"_s, maker + u' ' + QString::fromUtf8(s.model));
    add(u"Производитель"_s, maker);
    add(u"Модель"_s, QString::fromUtf8(s.model));
    // Kept in a variable because the start of sales below must not come before the announcement.
    const int quarter = r.between(1, 3);
    add(u"Дата анонса"_s, u"%1 квартал %2"_s.arg(quarter).arg(year(s.year)));
    const QStringList months{u"январь"_s,   u"февраль"_s, u"март"_s,   u"апрель"_s,
                             u"май"_s,      u"июнь"_s,    u"июль"_s,   u"август"_s,
                             u"сентябрь"_s, u"октябрь"_s, u"ноябрь"_s, u"декабрь"_s};
    // Month indexes start at 0, so quarter * 3 is the first month after the quarter: quarter 1
    // gives 3, апрель, and quarter 3 gives 9, октябрь. The upper bound 11 is декабрь, which keeps
    // sales in the year of the announcement. In the half-year form, a phone announced after the
    // first quarter gets the second half.
    const QString sales = r.chance(40) ? u"%1 полугодие"_s.arg(quarter == 1 ? r.between(1, 2) : 2)
                                       : months.at(r.between(quarter * 3, 11));
    add(u"Начало продаж"_s, sales + u' ' + year(s.year));
    QString standard = r.chance(s.year >= 2005 ? 70 : 30) ? u"GSM 900, GSM 1800, GSM 1900"_s
                                                          : u"GSM 900, GSM 1800"_s;
    if (s.threeG)
        standard += u", UMTS 2100"_s;
    add(u"Стандарт"_s, standard);
}

void DemoPhoneBuilder::addBody()
{
    // Indexed by the numeric value of BodyShape, as is the size table below. Both rely on the
    // order bar, flip, slider, PDA; a new or moved shape needs the same change in both.
    const QStringList shapeNames{u"моноблок"_s, u"раскладушка"_s, u"слайдер"_s,
                                 u"моноблок (коммуникатор)"_s};
    add(u"Тип корпуса"_s, shapeNames.at(int(s.shape)));
    struct Size {
        int height, width, depth, weight;
    };
    // Typical height, width and depth in millimetres and weight in grams, one row per shape. The
    // draws below shift each value a little, so phones of one shape do not come out identical.
    const Size base[] = {
        {104, 45, 18, 82}, {88, 46, 23, 92}, {96, 48, 21, 104}, {114, 60, 18, 148}};
    const Size b = base[int(s.shape)];
    add(u"Размеры"_s, u"%1 x %2 x %3 мм"_s.arg(b.height + r.between(-5, 6))
                          .arg(b.width + r.between(-2, 2))
                          .arg(b.depth + r.between(-2, 3)));
    add(u"Вес"_s, u"%1 г"_s.arg(b.weight + r.between(-8, 12)));
    if (modern())
        add(u"Материал корпуса"_s,
            r.pick({u"пластик"_s, u"пластик, металлические вставки"_s, u"алюминий, пластик"_s,
                    u"пластик с покрытием софт-тач"_s}));
    // Shuffles indexes instead of the colours, since the shared table is constant. Taking the
    // first few of a shuffled list gives distinct colours without checking for repeats.
    std::vector<int> order(bodyColours().size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Goes from the last index down to 1 and swaps each place with a random one at or below it.
    // The whole list is shuffled even when one colour is needed, so this step uses 11 draws for
    // the 12 colours whatever the count is.
    for (std::size_t i = order.size() - 1; i > 0; --i)
        std::swap(order[i], order[std::size_t(r.below(int(i) + 1))]);
    const int count = r.between(1, 3);
    for (int i = 0; i < count; ++i)
        m_colours.append(bodyColours().at(std::size_t(order[std::size_t(i)])).name);
    add(u"Цвета корпуса"_s, m_colours.join(u", "_s));
    // look() repeats this condition for the drawing; the two have to change together, or the photo
    // would contradict the text.
    add(u"Антенна"_s, s.year == 2004 && s.shape == BodyShape::Bar ? u"внешняя"_s : u"встроенная"_s);
}

void DemoPhoneBuilder::addDisplay()
{
    // Stored because two fields depend on it: a monochrome display must also list shades of grey
    // and not a number of colours. The chance is drawn only for Basic phones of 2004, as the tests
    // before it cut the expression short.
    const bool grey = is(Kind::Basic) && s.year == 2004 && r.chance(40);
    if (is(Kind::Smart))
        add(u"Тип дисплея"_s, u"TFT, сенсорный"_s);
    else if (is(Kind::Basic))
        add(u"Тип дисплея"_s, grey ? u"монохромный"_s : r.pick({u"CSTN"_s, u"STN"_s}));
    else
        add(u"Тип дисплея"_s, r.pick({u"TFT"_s, u"TFD"_s, u"TFT, активная матрица"_s}));
    QString colours;
    QString resolution;
    int diagonal = 0; // in tenths of an inch
    switch (s.kind) {
    case Kind::Basic:
        colours =
            grey ? u"градации серого(4 градации)"_s : r.pick({u"4096 цветов"_s, u"65536 цветов"_s});
        resolution = r.pick({u"96 x 64"_s, u"101 x 80"_s, u"128 x 128"_s});
        diagonal = r.between(14, 16);
        break;
    case Kind::Camera:
        colours = r.pick({u"65536 цветов"_s, u"262144 цветов"_s});
        resolution = r.pick({u"128 x 160"_s, u"176 x 220"_s});
        diagonal = r.between(18, 20);
        break;
    case Kind::Music:
    case Kind::Business:
        colours = u"262144 цветов"_s;
        resolution = r.pick({u"176 x 220"_s, u"240 x 320"_s});
        diagonal = r.between(20, 23);
        break;
    case Kind::Smart:
        colours = u"65536 цветов"_s;
        resolution = u"240 x 320"_s;
        diagonal = r.between(28, 35);
        break;
    }
    add(u"Количество цветов"_s, colours);
    add(u"Разрешение дисплея"_s, resolution + u" пикселей"_s);
    // Whole tenths are split by division and remainder, so 15 becomes "1,5" with the Russian
    // decimal comma and no floating-point rounding.
    add(u"Диагональ дисплея"_s, u"%1,%2 дюйма"_s.arg(diagonal / 10).arg(diagonal % 10));
    if (!is(Kind::Smart))
        add(u"Количество строк"_s,
            u"%1 строк"_s.arg(is(Kind::Basic) ? r.between(4, 6) : r.between(7, 10)));
    add(u"Подсветка дисплея"_s, yesNo(true));
    // The outer display follows from the flip shape alone, whatever the kind.
    const bool second = s.shape == BodyShape::Flip;
    add(u"Второй дисплей"_s, yesNo(second));
    if (second)
        add(u"Разрешение второго дисплея"_s,
            r.pick({u"96 x 64 пикселей, 65536 цветов"_s, u"96 x 32 пикселей, монохромный"_s}));
}

void DemoPhoneBuilder::addPower()
{
    const bool big = is(Kind::Smart);
    // Capacities come in round steps: for smartphones hundreds from 1200 up, for the others
    // fifties from 650 up.
    add(u"Аккумулятор"_s,
        u"Li-Ion %1 мАч"_s.arg(big ? r.between(12, 18) * 100 : r.between(13, 26) * 50));
    const int talk = r.between(3, 7);
    // The half hour is added after the noun, as in "до 5 часов 30 минут". The talk time is drawn
    // before this line, so both branches speak of the same number.
    add(u"Время работы в режиме разговора"_s,
        r.chance(30) ? upTo(talk) + u" 30 минут"_s : upTo(talk));
    add(u"Время работы в режиме ожидания"_s, upTo(r.between(15, 40) * 10));
    add(u"Время зарядки"_s, r.chance(30)
                                ? r.pick({u"около 2 часов"_s, u"1,5 часа"_s, u"2,5 часа"_s})
                                : hours(r.between(2, 4)));
}

void DemoPhoneBuilder::addMemory()
{
    QStringList sizes;
    switch (s.kind) {
    case Kind::Basic:
        sizes = QStringList{u"512 Кб"_s, u"1024 Кб"_s, u"1536 Кб"_s};
        break;
    case Kind::Camera:
        sizes = QStringList{u"3072 Кб"_s, u"5120 Кб"_s, u"10240 Кб"_s};
        break;
    case Kind::Music:
    case Kind::Business:
        sizes = QStringList{u"10240 Кб"_s, u"30720 Кб"_s, u"65536 Кб"_s};
        break;
    case Kind::Smart:
        sizes = QStringList{u"65536 Кб"_s, u"131072 Кб"_s};
        break;
    }
    add(u"Встроенная память"_s, r.pick(sizes));
    // The first number is the total and the second the part left to the user. The total is at
    // least 4 * 2 = 8 and the part at most 7, so the part stays smaller; keep that gap when
    // changing either range.
    if (modern())
        add(u"Память для пользователя"_s,
            u"%1 Мб (из них %2 Мб доступно для пользователя)"_s.arg(r.between(4, 12) * 2)
                .arg(r.between(2, 7)));
    if (is(Kind::Basic))
        add(u"Карта памяти"_s, yesNo(false));
    else
        add(u"Карта памяти"_s,
            r.pick({u"miniSD (до 1 Гб, 128 Мб карта в стандартной поставке)"_s,
                    u"MMC/RS-MMC (до 512 Мб)"_s, u"microSD (до 2 Гб)"_s,
                    u"microSD (до 1 Гб, комплект карта 32 Мб)"_s, u"SD/MMC (до 2 Гб)"_s}));
}

void DemoPhoneBuilder::addCalls()
{
    add(u"Телефонная книга"_s, is(Kind::Smart)
                                   ? u"ограничена объемом памяти"_s
                                   : u"%1 записей"_s.arg(r.pick({u"250"_s, u"500"_s, u"1000"_s})));
    add(u"Количество номеров на запись"_s, u"до %1"_s.arg(r.between(1, 5)));
    add(u"Определитель номера"_s, modern() ? u"#Да#, фото и мелодия звонящего"_s : yesNo(true));
    add(u"Журнал вызовов"_s,
        u"по %1 входящих, исходящих и пропущенных"_s.arg(r.pick({u"10"_s, u"20"_s, u"30"_s})));
    add(u"Полифония"_s, is(Kind::Basic) ? r.pick({u"16 тонов"_s, u"32 тона"_s})
                                        : r.pick({u"40 тонов"_s, u"64 тона"_s, u"72 тона"_s}));
    add(u"Форматы мелодий"_s, is(Kind::Basic) ? u"MIDI, iMelody"_s : u"MIDI, MP3, AAC, AMR, WAV"_s);
    add(u"Виброзвонок"_s, yesNo(true));
    // For kinds other than Basic the left side is already true and no number is drawn. Swapping
    // the operands would keep the meaning but shift the random sequence for all that follows; MMS
    // below works the same way.
    add(u"Громкая связь"_s, yesNo(modern() || r.chance(50)));
    add(u"Голосовой набор"_s, yesNo(r.chance(60)));
    add(u"Диктофон"_s, is(Kind::Basic) ? yesNo(r.chance(50))
                                       : r.pick({u"#Да# (длина записей - до 3 мин)"_s, u"#Да#"_s,
                                                 u"#Да# (ограничен объемом памяти)"_s}));
}

void DemoPhoneBuilder::addMessaging()
{
    add(u"SMS"_s, yesNo(true));
    if (!is(Kind::Smart))
        add(u"EMS"_s, yesNo(r.chance(60)));
    add(u"MMS"_s, yesNo(modern() || r.chance(30)));
    // Business and Smart phones have the client in every case, Camera and Music phones by chance,
    // and Basic phones never. When the answer is no, the field is left out instead of being
    // written as a "no".
    if (is(Kind::Business) || is(Kind::Smart) || (modern() && r.chance(50)))
        add(u"E-mail клиент"_s, u"POP3, SMTP, IMAP4"_s);
    if (!is(Kind::Smart))
        add(u"Предиктивный ввод текста"_s, u"T9"_s);
}

void DemoPhoneBuilder::addConnections()
{
    add(u"WAP"_s, modern() ? u"2.0"_s : u"1.2.1"_s);
    add(u"GPRS"_s, is(Kind::Basic) && s.year == 2004 ? yesNo(false) : u"Class 10"_s);
    add(u"EDGE"_s, s.year == 2006 ? u"Class 10"_s : yesNo(false));
    if (s.threeG) {
        add(u"UMTS"_s, u"UMTS 2100 (WCDMA)(3GPP Release 4)"_s);
        add(u"Видеозвонок"_s, u"#Да#, Видео конференц звонок"_s);
    }
    add(u"Bluetooth"_s,
        modern() ? u"#Да# (версия %1)"_s.arg(s.year == 2006 ? u"2.0"_s : u"1.2"_s) : yesNo(false));
    add(u"ИК-порт"_s, yesNo(r.chance(is(Kind::Basic) ? 30 : 60)));
    add(u"USB"_s, is(Kind::Basic)
                      ? yesNo(false)
                      : r.pick({u"USB 1.1 (Mass Storage)"_s, u"USB 2.0 (Mass Storage)"_s}));
    if (modern())
        add(u"Синхронизация с ПК"_s, yesNo(true));
    add(u"Java"_s, s.year == 2004 ? u"MIDP 1.0"_s : u"MIDP 2.0"_s);
    add(u"Игры"_s, u"встроенные: %1, загружаемые Java-игры"_s.arg(r.between(2, 5)));
}

void DemoPhoneBuilder::addCamera()
{
    // Without a camera the one field says so and the details are skipped, together with their
    // random draws.
    if (!hasCamera()) {
        add(u"Камера"_s, yesNo(false));
        return;
    }
    add(u"Камера"_s, yesNo(true));
    const QStringList resolutions{u"0,3 млн пикселей (640 x 480) (VGA)"_s,
                                  u"1,3 млн пикселей (1280 x 1024)"_s,
                                  u"2 млн пикселей (1600 x 1200) (UXGA)"_s};
    // An index into the resolutions above that also governs the flash, the autofocus and the video
    // size below, so that these agree with each other. Basic phones stay at the lowest, Camera and
    // Smart phones start at 1, and the other kinds may get any of the three.
    const int level = is(Kind::Basic)                       ? 0
                      : is(Kind::Camera) || is(Kind::Smart) ? r.between(1, 2)
                                                            : r.between(0, 2);
    add(u"Разрешение камеры"_s, resolutions.at(level));
    // Shifting 1 by the drawn number gives powers of two: 1 gives 2x, 2 gives 4x and 3 gives 8x.
    add(u"Цифровой зум"_s, u"%1x"_s.arg(1 << r.between(1, 3)));
    add(u"Вспышка"_s, level >= 1 && r.chance(60) ? u"светодиодная"_s : yesNo(false));
    if (level == 2)
        add(u"Автофокус"_s, yesNo(r.chance(50)));
    add(u"Запись видео"_s, level == 0 ? u"#Да# (176 x 144)"_s : u"#Да# (352 x 288, 15 кадров/с)"_s);
    add(u"Длина видеоролика"_s,
        r.chance(50) ? u"максимальный размер ограничен объемом памяти"_s : u"до 30 секунд"_s);
}

void DemoPhoneBuilder::addSound()
{
    // A phone without a player still gets a radio field, with its own smaller chance, but no
    // equaliser, speaker or headphone fields.
    if (!plays()) {
        add(u"MP3-плеер"_s, yesNo(false));
        add(u"FM-радио"_s, yesNo(r.chance(30)));
        return;
    }
    add(u"MP3-плеер"_s,
        is(Kind::Music) ? u"#Да# (10 часов в режиме воспроизведения музыки)"_s : yesNo(true));
    add(u"Эквалайзер"_s, r.chance(70) ? u"5-полосный эквалайзер"_s : yesNo(false));
    add(u"FM-радио"_s,
        r.pick({u"#Да# (через стерео FM-радио гарнитуру (аксессуар))"_s,
                u"#Да# (Поддержка стерео FM-радио через стерео FM-радио гарнитуру (аксессуар))"_s,
                u"#Да#"_s}));
    add(u"Стереодинамики"_s, yesNo(is(Kind::Music)));
    add(u"Разъем для наушников"_s, r.pick({u"2,5 мм"_s, u"3,5 мм"_s, u"через системный разъем"_s}));
}

void DemoPhoneBuilder::addSmartphone()
{
    if (!is(Kind::Smart))
        return;
    add(u"Операционная система"_s,
        r.pick({u"Windows Mobile 5.0"_s, u"Windows Mobile 2003 Second Edition"_s,
                u"Windows Mobile 5.0 с пакетом Feature Pack 3"_s}));
    add(u"Процессор"_s, u"ARM9, %1 МГц"_s.arg(r.pick({u"200"_s, u"312"_s, u"416"_s})));
    add(u"Оперативная память"_s, u"%1 Мб"_s.arg(r.pick({u"32"_s, u"64"_s})));
    add(u"Сенсорный экран"_s, u"#Да# (сенсорный, под стилус)"_s);
    // Drawn once and kept, since the network functions below are listed only for a phone that has
    // Wi-Fi.
    const bool wifi = r.chance(60);
    add(u"Wi-Fi"_s, wifi ? u"802.11b"_s : yesNo(false));
    if (wifi)
        add(u"Сетевые функции"_s, u"UPnP (Universal Plug and Play)"_s);
    add(u"Графический ускоритель"_s,
        r.chance(50) ? u"#Да# (3G Graphic Accelerator)"_s : yesNo(false));
    add(u"Офисные приложения"_s, u"просмотр и редактирование документов, таблиц и презентаций"_s);
}

void DemoPhoneBuilder::addOrganiser()
{
    add(u"Органайзер"_s, yesNo(true));
    add(u"Будильник"_s, r.chance(50) ? u"#Да# (работает при выключенном телефоне)"_s : yesNo(true));
    add(u"Калькулятор"_s, yesNo(true));
    if (!is(Kind::Smart))
        add(u"Конвертер валют"_s, yesNo(r.chance(70)));
    add(u"Секундомер"_s, yesNo(r.chance(60)));
    if (is(Kind::Business) || is(Kind::Smart)) {
        add(u"Список дел"_s, yesNo(true));
        add(u"Заметки"_s, yesNo(true));
        add(u"Мировое время"_s, yesNo(r.chance(60)));
    }
    // Compares with the maker's name as spelled in the models table. If that name is changed there
    // alone, the field disappears without an error.
    if (QString::fromUtf8(s.maker) == u"Сполох"_s)
        add(u"Фонарик"_s, yesNo(true));
}

void DemoPhoneBuilder::addTexts()
{
    // The kit grows by kind, and the parts add up: a smartphone first gets what every phone above
    // Basic has and then its own extras.
    QString kit = u"телефон, аккумулятор, зарядное устройство, руководство пользователя"_s;
    if (modern())
        kit += u", стереогарнитура, USB-кабель, компакт-диск с программами для ПК"_s;
    if (is(Kind::Smart))
        kit += u", запасной стилус, чехол, подставка для синхронизации"_s;
    if (hasCamera() && r.chance(40))
        kit += u", карта памяти (Возможен как дополнительный аксессуар)"_s;
    add(u"Комплектация"_s, kit);
    const QStringList features{
        u"корпус с защитой от брызг и пыли"_s,
        u"прорезиненные боковые вставки"_s,
        u"крупные клавиши, удобные для набора в перчатках"_s,
        u"яркий светодиодный фонарик на верхнем торце"_s,
        u"усиленный динамик громкой связи"_s,
        u"отдельная клавиша запуска плеера"_s,
        u"сменные цветные панели в комплекте"_s,
        u"подсветка клавиатуры в цвет корпуса"_s,
        u"запись разговора на диктофон одной клавишей"_s,
        u"меню на русском, английском и казахском языках"_s,
        u"темы оформления и анимированные заставки"_s,
        u"режим «в самолете» с отключенным передатчиком"_s,
    };
    // At least three phrases are asked for, which meets the need of joinPhrases for a non-empty
    // result. Phones that miss the chance have no such field at all.
    if (r.chance(70))
        add(u"Особенности"_s, joinPhrases(r, features, r.between(3, 5)));
    // The neighbouring literals become one string before the suffix applies, so both placeholders
    // belong to the same text. Each arg call fills the lowest number still open: first the word
    // for the count of colours, then the year. The wording needs m_colours as addBody left it.
    if (r.chance(50))
        add(u"Дополнительная информация"_s,
            u"Модель продается в %1 цветовых вариантах; аккумулятор повышенной емкости "
            u"поставляется отдельно. Прошивка обновляется через сервисный центр или "
            u"по кабелю с компьютера. Сертификат соответствия получен в %2 году."_s
                .arg(m_colours.size() == 1   ? u"одном"_s
                     : m_colours.size() == 2 ? u"двух"_s
                                             : u"трех"_s)
                .arg(s.year));
    add(u"Гарантия"_s, r.chance(70) ? u"12 месяцев"_s : u"24 месяца"_s);
}

// Turns the phone's data into the drawing's parameters. It must run after addBody, because it
// takes the first colour name and the list may not be empty then. It draws random numbers itself,
// so calling it twice would give two different looks and shift everything after it.
PhoneLook DemoPhoneBuilder::look()
{
    PhoneLook look;
    look.shape = s.shape;
    // Goes from the name back to the colour value, so the body in the photo has the colour listed
    // first in the text.
    for (const BodyColour &colour : bodyColours()) {
        if (colour.name == m_colours.first())
            look.body = colour.colour;
    }
    // Only the hue is random, over the full circle of 360 degrees; fixed saturation and brightness
    // keep the wallpapers equally strong.
    look.wallpaper = QColor::fromHsv(int(r.below(360)), 150, 210);
    look.antenna = s.year == 2004 && s.shape == BodyShape::Bar;
    look.roundKeys = r.chance(40);
    // A PDA gets a fixed radius without a draw, the other shapes a random one.
    look.cornerRadius = s.shape == BodyShape::Pda ? 6 : r.between(5, 12);
    return look;
}

// The sequence below sets the order of the fields in the phone's lines and of the draws. Moving a
// call changes both, and through the shared generator also the phones and prices made later.
GeneratedPhone DemoPhoneBuilder::build()
{
    // Both are drawn for every phone, even where the kind already settles the answer, and before
    // the add calls, because addCamera, addSound and addTexts read them.
    m_basicCamera = r.chance(30);
    m_playerExtra = r.chance(30);
    addGeneral();
    addBody();
    addDisplay();
    addPower();
    addMemory();
    addCalls();
    addMessaging();
    addConnections();
    addCamera();
    addSound();
    addSmartphone();
    addOrganiser();
    addTexts();
    GeneratedPhone phone;
    phone.fileName = QString::fromUtf8(s.fileStem) + u".txt"_s;
    // Built in the same way as the name field in addGeneral and the label in priceLines: maker,
    // one space, model. checkPriceNames compares it with the labels byte for byte, so the three
    // have to stay alike.
    phone.modelName = text::cp(s.maker) + ' ' + text::cp(s.model);
    phone.lines = m_lines;
    // The photo comes last since look() needs the colours collected above.
    phone.photo = jpegBytes(drawPhone(look(), DemoPhotoSize));
    return phone;
}

// Rounded to tens, ending in 90 above a thousand, as shops price phones.
int shopPrice(double roubles)
{
    // Rounds to tens first and then replaces the last two digits by 90. So 3460 becomes 3490 and
    // 994 becomes 990, while 995 rounds up to 1000 and comes out as 1090.
    const int tens = int(std::lround(roubles / 10)) * 10;
    return tens >= 1000 ? tens / 100 * 100 + 90 : tens;
}

// Draws tens of roubles within the range of the kind and hands them to shopPrice, so the result
// can lie above the drawn number: 346 gives 3460 and then 3490.
int newPrice(const DemoModel &plan, Random &r)
{
    switch (plan.kind) {
    case Kind::Basic:
        return shopPrice(r.between(190, 350) * 10);
    case Kind::Camera:
        return shopPrice(r.between(450, 800) * 10);
    case Kind::Music:
        return shopPrice(r.between(600, 1100) * 10);
    case Kind::Business:
        return shopPrice(r.between(700, 1400) * 10);
    case Kind::Smart:
        return shopPrice(r.between(1400, 2600) * 10);
    }
    return 0;
}

// The price list: a header, then one line per model in the order of its first column, with a
// few models left out and a few lines lacking a price.
QList<QByteArray> priceLines(Random &r)
{
    // The name is kept beside the finished line to serve as the sort key.
    std::vector<std::pair<QByteArray, QByteArray>> named; // model name, its line
    int place = 0;
    for (const DemoModel &plan : models) {
        const QByteArray name = text::cp(plan.maker) + ' ' + text::cp(plan.model);
        // Every third label has the longer wording, so a reader of the list has to find the model
        // name inside the label and cannot expect it at a fixed place.
        const QByteArray label =
            (place % 3 == 0 ? text::cp("Сотовый телефон ") : text::cp("Телефон ")) + name;
        // Drawn before it is known whether the model gets a line, so leaving a model out does not
        // change the prices of those after it.
        const int fresh = newPrice(plan, r);
        // Purchase and used prices are shares of the new one, each rounded again. A new price of
        // 3490 gives 2722.2 and so 2790 for purchase, and 1919.5 and so 1990 for used.
        const QByteArray purchase = QByteArray::number(shopPrice(fresh * 0.78));
        const QByteArray used = QByteArray::number(shopPrice(fresh * 0.55));
        // The remainders spread the gaps evenly. The first form leaves the used price empty
        // between its semicolons, the second ends before the new price, and places 7, 22 and 37
        // match no branch and get no line. Place 43 fits the first two tests, so their order
        // decides. Complete lines end in a semicolon at odd places only, which gives the list both
        // line endings.
        if (place % 13 == 4)
            named.emplace_back(name, label + ';' + purchase + ";;" + QByteArray::number(fresh));
        else if (place % 17 == 9)
            named.emplace_back(name, label + ';' + purchase + ';' + used);
        else if (place % 15 != 7)
            named.emplace_back(name, label + ';' + purchase + ';' + used + ';' +
                                         QByteArray::number(fresh) + (place % 2 ? ";" : ""));
        // Counts models and not lines, so it also advances for those left out.
        ++place;
    }
    // Sorts by the bare model name, so the two label wordings do not split the list. Raising all
    // letters makes case irrelevant, and Cyrillic makers follow the Latin ones because their 1251
    // codes are higher.
    std::sort(named.begin(), named.end(), [](const auto &a, const auto &b) {
        return text::upperAll(a.first) < text::upperAll(b.first);
    });
    // The header is put in after sorting so that it stays first. Its columns give the order used
    // above: label, purchase, used, new.
    QList<QByteArray> lines{text::cp("Наименование;закупка;б/у;новые;")};
    for (const auto &entry : named)
        lines.append(entry.second);
    return lines;
}

// A model name that is part of another model's price line would take that line's prices.
void checkPriceNames(const GeneratedCatalogue &catalogue)
{
    // A name may occur only at the end of a label. If there were a model "Norimo N12 Lite", its
    // line would contain "Norimo N12" without the label ending in it, and the error would be
    // raised. The search for a phone stops at the first line that contains its name; a phone found
    // in no line passes, since some models are left out on purpose.
    for (const GeneratedPhone &phone : catalogue.phones) {
        for (const QByteArray &line : catalogue.priceLines) {
            if (!line.contains(phone.modelName))
                continue;
            // The label reaches to the first semicolon, so model names must not contain one.
            const QByteArray label = line.left(line.indexOf(';'));
            if (!label.endsWith(phone.modelName))
                throw AppError(u"Demo model %1 matches the price line %2"_s.arg(
                    text::toScreen(phone.modelName), text::toScreen(line)));
            break;
        }
    }
}

// Two ready choices of fields. Apart from the photo and the prices, which are no text lines, the
// names must match those given to add() in the builder, letter for letter.
std::vector<FieldSet> fieldSets()
{
    const auto fields = [](std::initializer_list<const char *> names) {
        QList<QByteArray> out;
        for (const char *name : names)
            out.append(text::cp(name));
        return out;
    };
    return {
        {u"Основные"_s, fields({"Фото", "Цена нового", "Стандарт", "Тип корпуса", "Размеры", "Вес",
                                "Разрешение дисплея", "Количество цветов", "Аккумулятор",
                                "Время работы в режиме разговора", "Время работы в режиме ожидания",
                                "Камера", "Карта памяти"})},
        {u"Мультимедиа"_s, fields({"Фото", "Цена нового", "Цена б/у", "Камера", "Разрешение камеры",
                                   "Запись видео", "MP3-плеер", "FM-радио", "Эквалайзер",
                                   "Карта памяти", "Bluetooth", "Встроенная память"})},
    };
}

QList<IniSection> parserSettings()
{
    // Pairs of a differing name and the catalogue's own name for the same field. The right column
    // repeats names written by the builder, so renaming a field there means changing it here too.
    const char *known[][2] = {
        {"Диапазоны частот", "Стандарт"},
        {"Форм-фактор", "Тип корпуса"},
        {"Габариты", "Размеры"},
        {"Масса", "Вес"},
        {"Дата выхода", "Дата анонса"},
        {"Тип экрана", "Тип дисплея"},
        {"Цветность экрана", "Количество цветов"},
        {"Разрешение экрана", "Разрешение дисплея"},
        {"Емкость аккумулятора", "Аккумулятор"},
        {"Время разговора", "Время работы в режиме разговора"},
        {"Время ожидания", "Время работы в режиме ожидания"},
        {"Объем памяти", "Встроенная память"},
        {"Слот расширения", "Карта памяти"},
        {"Записная книжка", "Телефонная книга"},
        {"Мелодии", "Полифония"},
        {"Вибровызов", "Виброзвонок"},
        {"Спикерфон", "Громкая связь"},
        {"Фотокамера", "Камера"},
        {"Матрица камеры", "Разрешение камеры"},
        {"Видеозапись", "Запись видео"},
        {"Плеер MP3", "MP3-плеер"},
        {"Радио", "FM-радио"},
        {"Беспроводная связь", "Bluetooth"},
        {"Интерфейсы", "USB"},
        {"Платформа Java", "Java"},
        {"ОС", "Операционная система"},
    };
    // The count comes from the size of the table, so a new pair needs no other change.
    IniSection pole{"Pole", {"Count=" + QByteArray::number(qsizetype(std::size(known)))}};
    for (std::size_t n = 0; n < std::size(known); ++n) {
        // Entries are numbered from 1 while the array starts at 0: the first pair becomes
        // Key_1=Диапазоны частот and Txt_1=Стандарт.
        const QByteArray number = QByteArray::number(n + 1);
        pole.lines << "Key_" + number + '=' + text::cp(known[n][0])
                   << "Txt_" + number + '=' + text::cp(known[n][1]);
    }
    // Unlike the count of the pairs, the count of files is written by hand and has to follow the
    // File_ entries.
    return {
        {"Config", {"MaxD=4"}},
        {"Files",
         {"Count=3", "Default=1", "File_1=site_mobiset.ini", "File_2=site_telemir.ini",
          "File_3=site_sotovik.ini"}},
        pole,
    };
}

QList<IniSection> printReplacements()
{
    // Long texts and their shorter forms. The left side holds field names as well as whole values
    // exactly as the builder writes them, so a changed wording there needs the same change here.
    const char *entries[][2] = {
        {"Время работы в режиме разговора", "Разговор"},
        {"Время работы в режиме ожидания", "Ожидание"},
        {"Количество номеров на запись", "Номеров на запись"},
        {"Предиктивный ввод текста", "Ввод текста"},
        {"Определитель номера", "АОН"},
        {"Начало продаж", "В продаже с"},
        {"Разрешение второго дисплея", "Разреш. 2-го дисплея"},
        {"ограничена объемом памяти", "по объему памяти"},
        {"просмотр и редактирование документов, таблиц и презентаций", "документы, таблицы"},
        {"#Да# (работает при выключенном телефоне)", "#Да#"},
    };
    IniSection all{"ALL", {}};
    for (const auto &entry : entries)
        all.lines.append(text::cp(entry[0]) + '=' + text::cp(entry[1]));
    return {all};
}

} // namespace

GeneratedCatalogue makeDemoCatalogue()
{
    // The seed is a constant, so the draws do not depend on the time or the machine's state.
    // Changing it gives another catalogue with the same models.
    Random random(20060415);
    GeneratedCatalogue catalogue;
    for (const DemoModel &plan : models)
        catalogue.phones.push_back(DemoPhoneBuilder(plan, random).build());
    catalogue.priceLines = priceLines(random);
    // Has to follow both steps above: with no phones or no price lines the loops would find
    // nothing to compare. Its AppError is not caught here, so a clash of names yields no catalogue
    // at all.
    checkPriceNames(catalogue);
    catalogue.fieldSets = fieldSets();
    catalogue.parserSettings = parserSettings();
    catalogue.printReplacements = printReplacements();
    return catalogue;
}
