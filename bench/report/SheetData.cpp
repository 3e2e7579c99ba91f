/*
 * Builds the made-up phones and feeds them, one sheet at a time, through a report template made
 * once in code. The template holds only placeholders such as [EL_0] and [EL_2]. While the report
 * is prepared, the callbacks set in the constructor resolve them from two shared cursors, the
 * current sheet and the current row. prepare sets both cursors before it starts the report, so the
 * callbacks find the right phone without being passed one. The characteristics table drives both
 * the name column and the phone values, so its order ties a name to its values.
 */
#include "SheetData.h"

#include "toolkit/text/Text.h"

#include <QPainter>
#include <QRandomGenerator>

using namespace report;

namespace {

// A characteristic and the kinds of value phones give it.
struct Characteristic {
    const char *name;
    std::vector<const char *> values;
};

// Built on the first call and then shared. The position of an entry is its row number on the
// sheet, so makePhones needs at least RowsPerSheet entries here, and none may have an empty list
// of values, since one is drawn by index.
const std::vector<Characteristic> &characteristics()
{
    static const std::vector<Characteristic> rows{
        {"Стандарт", {"GSM 900/1800", "GSM 900/1800/1900", "GSM 850/900/1800/1900, UMTS 2100"}},
        {"Дата выхода", {"2005 г.", "март 2006 г.", "IV квартал 2007 г."}},
        {"Тип корпуса", {"моноблок", "раскладушка", "слайдер", "моноблок с поворотной камерой"}},
        {"Размеры (мм)", {"103 x 44 x 19", "87 x 47 x 24,5", "109 x 46 x 14,8"}},
        {"Вес (г)", {"89", "112", "76", "135"}},
        {"Цвета корпуса", {"чёрный", "серебристый, чёрный", "белый, розовый, синий, чёрный"}},
        {"Материал корпуса", {"пластик", "металл и пластик", "нержавеющая сталь, стекло"}},
        {"Тип дисплея", {"TFT", "CSTN", "TFT, сенсорный"}},
        {"Размер дисплея", {"1,8 дюйма", "2,0 дюйма", "2,4 дюйма", "1,5 дюйма"}},
        {"Разрешение дисплея", {"128 x 160", "176 x 220", "240 x 320"}},
        {"Число цветов", {"65 тыс.", "262 тыс.", "16 млн"}},
        {"Внешний дисплей", {"нет", "есть, монохромный 96 x 32", "OLED, 65 тыс. цветов"}},
        {"Аккумулятор", {"Li-Ion", "Li-Pol", "Li-Ion, съёмный"}},
        {"Ёмкость аккумулятора", {"700 мАч", "860 мАч", "1050 мАч"}},
        {"Время разговора", {"до 4 ч", "до 6 ч 30 мин", "до 3 ч в сетях 3G, до 7 ч в GSM"}},
        {"Время ожидания", {"до 250 ч", "до 400 ч", "до 12 дней"}},
        {"Встроенная память", {"4 МБ", "10 МБ", "128 МБ", "1 ГБ"}},
        {"Карта памяти", {"нет", "microSD до 2 ГБ", "Memory Stick Micro (M2)", "miniSD"}},
        {"Камера", {"нет", "0,3 Мпикс", "1,3 Мпикс", "2 Мпикс с автофокусом", "3,2 Мпикс"}},
        {"Вспышка", {"нет", "светодиодная", "ксеноновая"}},
        {"Видеозапись", {"нет", "176 x 144, 15 кадр/с", "320 x 240, 30 кадр/с"}},
        {"Вторая камера", {"нет", "есть, для видеозвонков"}},
        {"Мелодии",
         {"полифонические, 16 тонов", "полифонические, 40 тонов",
          "полифонические, 64 тона, MP3 и AAC в качестве мелодий вызова"}},
        {"MP3-плеер", {"нет", "есть", "есть, с эквалайзером и поддержкой плейлистов"}},
        {"FM-радио", {"нет", "есть", "есть, RDS"}},
        {"Диктофон", {"есть", "нет", "есть, до 60 мин"}},
        {"Громкая связь", {"есть", "нет"}},
        {"Виброзвонок", {"есть"}},
        {"GPRS", {"класс 10", "класс 12", "нет"}},
        {"EDGE", {"нет", "есть", "класс 10"}},
        {"3G", {"нет", "UMTS", "UMTS, HSDPA 3,6 Мбит/с"}},
        {"Wi-Fi", {"нет", "802.11b/g"}},
        {"Bluetooth", {"нет", "1.2", "2.0 с профилем A2DP", "2.0 EDR, A2DP, AVRCP"}},
        {"ИК-порт", {"есть", "нет"}},
        {"USB", {"нет", "есть", "USB 2.0, режим накопителя"}},
        {"Навигация", {"нет", "GPS", "GPS, A-GPS, карты на карте памяти"}},
        {"Браузер", {"WAP 2.0", "WAP 2.0, xHTML", "HTML, поддержка Flash Lite"}},
        {"Электронная почта", {"нет", "POP3, SMTP", "POP3, IMAP4, SMTP, вложения"}},
        {"MMS", {"есть", "нет"}},
        {"Java", {"MIDP 2.0", "MIDP 2.0, 3D-ускорение", "нет"}},
        {"Операционная система",
         {"собственная", "Symbian OS 9.1, S60 3rd Edition", "Windows Mobile 6 Professional"}},
        {"Игры", {"3 встроенные", "5 встроенных, загрузка новых", "нет"}},
        {"Органайзер",
         {"календарь, задачи, заметки", "календарь",
          "календарь, задачи, заметки, синхронизация с Outlook"}},
        {"Будильник", {"есть", "есть, 5 будильников"}},
        {"Калькулятор", {"есть", "есть, с конвертером валют"}},
        {"Записная книжка", {"500 номеров", "1000 номеров, фото абонента", "без ограничений"}},
        {"Журнал вызовов", {"30 номеров", "по 20 входящих, исходящих и пропущенных"}},
        {"Голосовой набор", {"есть", "нет", "есть, без обучения"}},
        {"Многофункциональность", {"средняя", "высокая", "низкая"}},
        {"Синхронизация", {"нет", "с компьютером по USB и Bluetooth", "SyncML"}},
        {"Комплектация",
         {"телефон, аккумулятор, зарядное устройство",
          "телефон, аккумулятор, зарядное устройство, гарнитура, кабель USB, карта памяти 512 МБ"}},
        {"Гарантия", {"12 месяцев", "24 месяца"}},
        {"Цена", {"3 990 р.", "7 490 р.", "12 300 р."}},
        {"Особенности",
         {"нет", "противоударный корпус", "две SIM-карты",
          "водонепроницаемый корпус, защита от пыли"}},
        {"Клавиатура", {"стандартная", "QWERTY", "сенсорная"}},
        {"Подсветка клавиатуры", {"синяя", "белая", "оранжевая"}},
        {"Антенна", {"встроенная", "внешняя"}},
        {"SAR", {"0,89 Вт/кг", "1,12 Вт/кг", "0,54 Вт/кг"}},
        {"Производитель", {"Финляндия", "Южная Корея", "Япония, сборка в Китае"}},
        {"Артикул", {"RM-133", "SGH-E250", "W810i", "KG800"}},
    };
    return rows;
}

// Takes one number from the generator, the hue, after the phone's texts have been drawn. Another
// draw here would change the texts of the phones that follow.
QImage makePhoto(QRandomGenerator &random)
{
    QImage photo(100, 130, QImage::Format_RGB32);
    const QColor body = QColor::fromHsv(random.bounded(360), 120, 160);
    // A new QImage has undefined pixels, so the background is filled before anything is painted
    // over it.
    photo.fill(Qt::white);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 100, 130);
    gradient.setColorAt(0, body.lighter(140));
    gradient.setColorAt(1, body.darker(160));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(25, 5, 50, 120), 10, 10);
    painter.setBrush(QColor(30, 40, 60));
    painter.drawRect(QRectF(31, 16, 38, 44));
    return photo;
}

// Lays out the page on which the callbacks rely: the names of the pictures and the numbers in the
// EL_ placeholders must match what putPhotos and OnGetValue look for.
void addSheetTemplate(Report &report, UserDataset &dataset)
{
    Page &page = report.addPage();
    page.usePrinterMargins = true;
    Band &header = page.addBand(BandKind::MasterHeader, "MasterHeader1", 122);
    Band &data = page.addBand(BandKind::MasterData, "MasterData1", 15);
    data.stretch = true;
    data.dataset = &dataset;
    MemoView &names = data.addMemo("Memo7", QRectF(30, 0, 123, 15), "[EL_0]");
    names.font.bold = true;
    names.hyphenate = true;
    // Memo7 is already taken by the name column, so the sixth value column is Memo8.
    const std::array<const char *, PhonesPerSheet> memoNames{"Memo2", "Memo3", "Memo4",
                                                             "Memo5", "Memo6", "Memo8"};
    for (int i = 0; i < PhonesPerSheet; ++i) {
        // The name column ends at 30 + 123 = 153, where the first phone starts. Column i = 5 then
        // runs from 628 to 723.
        const qreal left = 153 + 95 * i;
        // Placeholders for phones start at 2: i = 0 gives [EL_2] and i = 5 gives [EL_7], while the
        // picture above is numbered from 1.
        data.addMemo(memoNames[i], QRectF(left, 0, 95, 15),
                     "[EL_" + QByteArray::number(i + 2) + ']');
        header.addPicture("Picture" + QByteArray::number(i + 1), QRectF(left, 4, 94, 114));
    }
}

} // namespace

std::vector<BenchPhone> makePhones(int count)
{
    // The fixed seed gives the same phones in each run, so timings from different runs rest on the
    // same data. Phones are drawn one after the other, so a larger count only adds phones at the
    // end.
    QRandomGenerator random(4301);
    std::vector<BenchPhone> phones(count);
    for (BenchPhone &phone : phones) {
        for (int row = 0; row < RowsPerSheet; ++row) {
            const std::vector<const char *> &values = characteristics()[row].values;
            phone.values[row] = text::cp(values[random.bounded(int(values.size()))]);
        }
        phone.photo = makePhoto(random);
    }
    return phones;
}

ComparisonSheet::ComparisonSheet(std::vector<BenchPhone> phones)
    : m_phones(std::move(phones))
{
    // Filled in table order, so that m_row selects a name and the matching phone value alike.
    for (const Characteristic &row : characteristics())
        m_names.push_back(text::cp(row.name));
    addSheetTemplate(report, dataset);
    // The callbacks capture this, and the template holds the address of the dataset, so the object
    // must stay where it was constructed.
    report.OnBeginDoc = [this] {
        putPhotos();
    };
    dataset.OnNext = [this] {
        ++m_row;
    };
    report.OnGetValue = [this](const QByteArray &name, QByteArray &value) {
        // Has to be tested before the general prefix, because EL_0 starts with EL_ too and stands
        // for no phone.
        if (name == "EL_0") {
            value = m_names[m_row];
        } else if (name.startsWith("EL_")) {
            // For "EL_4" the text after the prefix gives column 4. Where the column has no phone,
            // value is left as it came in.
            if (const BenchPhone *phone = phoneInColumn(name.mid(3).toInt()))
                value = phone->values[m_row];
        }
    };
}

// Maps a placeholder number to a phone of the current sheet, or to null. With 14 phones, sheet 2
// and column 3 give 2 * 6 + 1 = 13, the last phone; column 4 gives 14 and so null.
const BenchPhone *ComparisonSheet::phoneInColumn(int column) const
{
    const size_t index = size_t(m_sheet) * PhonesPerSheet + size_t(column - 2);
    // A column below 2 wraps to a huge index above, but the column test comes first and the index
    // is not used then.
    return column >= 2 && column < 2 + PhonesPerSheet && index < m_phones.size() ? &m_phones[index]
                                                                                 : nullptr;
}

void ComparisonSheet::putPhotos()
{
    for (int column = 2; column < 2 + PhonesPerSheet; ++column) {
        auto *picture = report.findObject<PictureView>("picture" + QByteArray::number(column - 1));
        // Cleared first because the pictures belong to the template and outlive a sheet: on a
        // partly filled last sheet the photos of the sheet before would otherwise remain.
        picture->clearImage();
        if (const BenchPhone *phone = phoneInColumn(column))
            picture->setImage(phone->photo);
    }
}

void ComparisonSheet::prepare(int sheet)
{
    // Both cursors are set before prepareReport, since the callbacks read them. Without the reset,
    // m_row would go on from where the sheet before had left it.
    m_sheet = sheet;
    m_row = 0;
    dataset.RangeEndCount = RowsPerSheet;
    report.prepareReport();
}
