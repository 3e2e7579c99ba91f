#include "catalogue/udmData.h"

#include "catalogue/Files.h"
#include "catalogue/PriceList.h"
#include "toolkit/Text.h"

#include <QDir>
#include <algorithm>
#include <optional>

TdmData *dmData = nullptr;

namespace {

// The data files' own names, as 1251 bytes.
struct DataFileNames {
    const QByteArray general = text::cp("общие");
    const QByteArray modelKey = text::cp("Название");
    const QByteArray noModel = QByteArrayLiteral("-");
    const QByteArray fileSection = QByteArrayLiteral("File");
    const QByteArray photoKey = QByteArrayLiteral("Foto_1");
    const QByteArray photoRow = text::cp("Фото=");
    const QByteArray purchaseRow = text::cp("Закупочная цена=");
    const QByteArray usedRow = text::cp("Цена б/у=");
    const QByteArray newRow = text::cp("Цена нового=");
};

const DataFileNames &names()
{
    static const DataFileNames n;
    return n;
}

// Every entry of the folder whose name ends in ".txt" in any letter case, folders and hidden
// entries included, in ascending order of the upper-cased names (the order NTFS lists them in).
QStringList dataFileEntries(const QString &folder)
{
    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    entries.removeIf([](const QString &name) {
        return !name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    });
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(size_t(entries.size()));
    for (const QString &name : entries)
        keyed.emplace_back(name.toUpper(), name);
    std::sort(keyed.begin(), keyed.end());
    QStringList sorted;
    sorted.reserve(entries.size());
    for (auto &entry : keyed)
        sorted.append(std::move(entry.second));
    return sorted;
}

// The price list of one load, read when the first phone asks for a price, so that a missing
// file fails at the same moment as reading it for every price would.
class LoadPrices {
public:
    explicit LoadPrices(QString path)
        : m_path(std::move(path))
    {}
    QByteArray price(const QByteArray &modelName, int column)
    {
        if (!m_list)
            m_list = PriceList::fromFile(m_path);
        return m_list->price(modelName, column);
    }

private:
    QString m_path;
    std::optional<PriceList> m_list;
};

} // namespace

TdmData::TdmData(QString appDir, bool developerMode, QObject *parent)
    : QObject(parent)
    , m_appDir(std::move(appDir))
    , m_startsInDeveloperMode(developerMode)
{}

TdmData::~TdmData()
{
    DataModuleDestroy();
    if (dmData == this)
        dmData = nullptr;
}

void TdmData::DataModuleCreate()
{
    DeveloperMode = m_startsInDeveloperMode;
    Phones.clear();
    // The sheet slots start empty whether or not loading fails.
    ReleaseSheets();
    LoadCatalogue(catalogue::joinPath(m_appDir, QStringLiteral("data/")));
}

void TdmData::DataModuleDestroy()
{
    Phones.clear();
    ReleaseSheets();
}

void TdmData::ReleaseSheets()
{
    SheetStreams.clear();
    SheetStreams.shrink_to_fit();
    SheetCount = 0;
}

void TdmData::LoadCatalogue(const QString &folder)
{
    const DataFileNames &n = names();
    const QString scratch = catalogue::joinPath(folder, QStringLiteral("temp.jpg"));
    LoadPrices prices(catalogue::joinPath(m_appDir, QStringLiteral("Price.csv")));
    for (const QString &entry : dataFileEntries(folder)) {
        auto phone = std::make_unique<TPhone>();
        const TMemIniFile data(catalogue::joinPath(folder, entry));
        // The photo goes through the scratch file, which stays behind with the last phone's
        // bytes.
        catalogue::writeScratchFile(scratch, data.ReadBinaryStream(n.fileSection, n.photoKey));
        if (phone->Photo->loadFromFile(scratch) && !phone->Photo->isEmpty())
            phone->Photo->setDecodeForSpeed(true);
        phone->FileName = text::fromScreen(entry);
        phone->ModelName = data.ReadString(n.general, n.modelKey, n.noModel);
        // The prices are asked for in the order new, used, purchase; the rows go in front of the
        // section's lines in the reverse order. The list is built once at its final size, as it
        // is kept for the whole run.
        const QByteArray newPrice = prices.price(phone->ModelName, 3);
        const QByteArray usedPrice = prices.price(phone->ModelName, 2);
        const QByteArray purchasePrice = prices.price(phone->ModelName, 1);
        const TStrings section = data.ReadSectionValues(n.general);
        phone->Params.reserve(4 + section.size());
        phone->Params << n.photoRow << n.purchaseRow + purchasePrice << n.usedRow + usedPrice
                      << n.newRow + newPrice;
        phone->Params += section;
        Phones.push_back(std::move(phone));
    }
}

const TPhone *TdmData::FindPhone(const QByteArray &modelName) const
{
    return ::FindPhone(modelName, Phones);
}
