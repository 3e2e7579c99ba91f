#include "catalogue/Loader.h"

#include "catalogue/DataFile.h"
#include "catalogue/Files.h"
#include "catalogue/PriceList.h"
#include "ini/IniText.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"
#include "toolkit/Text.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <dirent.h>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

namespace catalogue {
namespace {

// The rows every phone's Params starts with, as 1251 bytes.
struct LeadingRows {
    const QByteArray photo = text::cp("Фото=");
    const QByteArray purchase = text::cp("Закупочная цена=");
    const QByteArray used = text::cp("Цена б/у=");
    const QByteArray fresh = text::cp("Цена нового=");
};

const LeadingRows &leadingRows()
{
    static const LeadingRows rows;
    return rows;
}

// An entry of the data folder, its name also as the system gave it, and whether the listing saw
// a regular file there.
struct Entry {
    QString name;
    QByteArray systemName;
    files::Known known = files::Known::Nothing;
};

using Entries = std::vector<Entry>;

struct CloseDir {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// Every entry of the folder whose name ends in ".txt" in any letter case, folders and hidden
// entries included, in ascending order of the upper-cased names (the order NTFS lists them in).
// Listed with readdir, which gives the names with their types: nothing else is asked of the
// system per entry.
Entries dataFileEntries(const QString &folder)
{
    std::vector<std::pair<QString, Entry>> keyed;
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(QFile::encodeName(folder).constData()));
    while (const dirent *entry = dir ? ::readdir(dir.get()) : nullptr) {
        QByteArray systemName(entry->d_name);
        QString name = QFile::decodeName(systemName);
        if (!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            continue;
        const files::Known known =
            entry->d_type == DT_REG ? files::Known::RegularFile : files::Known::Nothing;
        QString key = name.toUpper();
        keyed.emplace_back(std::move(key), Entry{std::move(name), std::move(systemName), known});
    }
    // Names that differ in letter case alone keep one order from run to run.
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return std::tie(a.first, a.second.name) < std::tie(b.first, b.second.name);
    });
    Entries sorted;
    sorted.reserve(keyed.size());
    for (auto &entry : keyed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

// The price list of one load, read before the first data file. Its error is raised where the
// first phone asks for a price, where reading the list then would raise it.
class LoadPrices {
public:
    explicit LoadPrices(const QString &path)
    {
        try {
            m_list.emplace(PriceList::fromFile(path));
        } catch (...) {
            m_error = std::current_exception();
        }
    }

    // The three price columns of the model, found with one look-up of its line; all empty when
    // the list could not be read.
    std::array<QByteArrayView, 3> columns(const QByteArray &modelName) const
    {
        if (!m_list)
            return {};
        const qsizetype line = m_list->findLine(modelName);
        return {m_list->columnView(line, 1), m_list->columnView(line, 2),
                m_list->columnView(line, 3)};
    }

    // Raises the error of reading the list, if there was one.
    void check() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::optional<PriceList> m_list;
    std::exception_ptr m_error;
};

// One data file read and parsed: the phone and the bytes its photo hands to the scratch file; or
// what reading it raised.
struct ReadPhone {
    std::unique_ptr<TPhone> phone;
    SharedBytes scratch;
    std::exception_ptr error;
};

// What one thread reads data files with, its memory kept from one file to the next, and the
// blocks it keeps the phones' bytes in.
struct Reading {
    QByteArray content;
    DataFile data;
    BlockMemory kept;
};

// The phone's lines: "Фото=", its three price rows and the lines of its data file's section
// "общие".
void appendParams(TPhone &phone, const DataFile &data, const LoadPrices &prices, BlockMemory &kept)
{
    const LeadingRows &rows = leadingRows();
    const std::array<QByteArrayView, 3> price = prices.columns(phone.ModelName);
    qsizetype bytes = rows.photo.size() + rows.purchase.size() + rows.used.size() +
                      rows.fresh.size() + data.generalBytes();
    for (const QByteArrayView column : price)
        bytes += column.size();
    phone.Params.reserve(4 + data.generalLineCount(), bytes, kept);
    phone.Params.append(rows.photo);
    phone.Params.append({rows.purchase, price[0]});
    phone.Params.append({rows.used, price[1]});
    phone.Params.append({rows.fresh, price[2]});
    data.appendGeneralLines(phone.Params);
    phone.Params.giveBackRoom(kept);
}

// The data folder of one load: its path for messages, and the folder held open to read from.
struct DataFolder {
    const QString &path;
    const files::Folder &open;
};

ReadPhone readPhone(const DataFolder &folder, const Entry &entry, const LoadPrices &prices,
                    Reading &reading)
{
    ReadPhone read;
    try {
        if (const auto failure =
                files::readWholeFile(folder.open, entry.systemName, reading.content, entry.known))
            ini::raiseUnlessAbsent(joinPath(folder.path, entry.name), *failure);
        DataFile &data = reading.data;
        data.read(reading.content);
        auto phone = std::make_unique<TPhone>();
        read.scratch = data.photo(reading.kept);
        // Marked before it is loaded: marking a loaded photo makes the shared cache of decoded
        // photos forget it, under the cache's lock, which every reading thread would wait for.
        phone->Photo->setDecodeForSpeed(true);
        if (!phone->Photo->loadFromBytes(read.scratch) || phone->Photo->isEmpty())
            phone->Photo->setDecodeForSpeed(false);
        phone->FileName = text::fromScreen(entry.name);
        phone->ModelName = data.modelName();
        appendParams(*phone, data, prices, reading.kept);
        read.phone = std::move(phone);
    } catch (...) {
        read.error = std::current_exception();
    }
    return read;
}

// Reads the data files on worker threads, each worker taking the next file that nobody has
// taken, and hands them out in catalogue order. Without workers, it reads each file when it is
// asked for. Destroying it stops the workers after the files they are reading.
class ReadAhead {
public:
    ReadAhead(const DataFolder &folder, const Entries &entries, const LoadPrices &prices,
              int workers)
        : m_folder(folder)
        , m_entries(entries)
        , m_prices(prices)
        , m_slots(size_t(entries.size()))
    {
        try {
            for (int i = 0; i < workers; ++i)
                m_workers.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            // The workers that did start read everything; with none, take() reads.
        }
    }
    ~ReadAhead()
    {
        m_stop.store(true, std::memory_order_relaxed);
        for (std::thread &worker : m_workers)
            worker.join();
    }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Each index once, counting up from 0.
    ReadPhone take(qsizetype index)
    {
        if (m_workers.empty())
            return readPhone(m_folder, m_entries[size_t(index)], m_prices, m_reading);
        Slot &slot = m_slots[size_t(index)];
        slot.ready.wait(false, std::memory_order_acquire);
        return std::move(slot.read);
    }

private:
    struct Slot {
        std::atomic<bool> ready = false;
        ReadPhone read;
    };

    void work()
    {
        Reading reading;
        while (!m_stop.load(std::memory_order_relaxed)) {
            const size_t index = m_next.fetch_add(1, std::memory_order_relaxed);
            if (index >= m_slots.size())
                return;
            Slot &slot = m_slots[index];
            slot.read = readPhone(m_folder, m_entries[index], m_prices, reading);
            slot.ready.store(true, std::memory_order_release);
            slot.ready.notify_one();
        }
    }

    const DataFolder &m_folder;
    const Entries &m_entries;
    const LoadPrices &m_prices;
    Reading m_reading; // the calling thread's, when there are no workers
    std::vector<Slot> m_slots;
    std::atomic<size_t> m_next = 0;
    std::atomic<bool> m_stop = false;
    std::vector<std::thread> m_workers;
};

// Threads that read ahead of the calling thread: none when one thread, or one file, is all
// there is, as a single worker would only add a thread to wait for.
int workerCount(int threads, qsizetype files)
{
    const int wanted = threads > 0 ? threads : QThread::idealThreadCount();
    return wanted <= 1 || files <= 1 ? 0 : int(std::min<qsizetype>(wanted, files));
}

// The scratch file of one load (see Loader.h): the first phone's photo is written at once, a
// later phone's is held until the load ends. A scratch file that cannot be written serves no phone
// (each photo is read from memory): its first failure is kept for the end of the load and no later
// write is tried.
class Scratch {
public:
    explicit Scratch(QString path)
        : m_path(std::move(path))
    {}

    void write(QByteArrayView bytes)
    {
        try {
            writeScratchFile(m_path, bytes);
        } catch (const AppError &error) {
            m_failure = error.message();
        }
    }
    // The photo of the phone just appended.
    void hold(SharedBytes bytes)
    {
        if (!m_failure.isEmpty())
            return;
        m_held = std::move(bytes);
        m_holding = true;
    }
    // Writes the held photo.
    void settle()
    {
        if (std::exchange(m_holding, false))
            write(m_held.view());
    }
    // Why the scratch file could not be written; empty when it was.
    const QString &failure() const { return m_failure; }

private:
    QString m_path;
    SharedBytes m_held;
    bool m_holding = false;
    QString m_failure;
};

// Raises the error that ended the load (being handled), with the scratch file's failure in front
// of its message when there was one: the user hears of both at once.
[[noreturn]] void raiseWith(const Scratch &scratch)
{
    if (scratch.failure().isEmpty())
        throw;
    try {
        throw;
    } catch (const AppError &error) {
        throw AppError(scratch.failure() + u'\n' + error.message());
    }
}

} // namespace

void loadPhones(const QString &folder, const QString &priceFile, TPhoneList &phones, int threads)
{
    const Entries entries = dataFileEntries(folder);
    if (entries.empty())
        return;
    const LoadPrices prices(priceFile);
    const files::Folder opened(folder);
    const DataFolder dataFolder{folder, opened};
    ReadAhead files(dataFolder, entries, prices, workerCount(threads, qsizetype(entries.size())));
    Scratch scratch(joinPath(folder, QStringLiteral("temp.jpg")));
    phones.reserve(phones.size() + size_t(entries.size()));
    try {
        for (qsizetype index = 0; index < qsizetype(entries.size()); ++index) {
            ReadPhone read = files.take(index);
            if (read.error)
                std::rethrow_exception(read.error);
            if (index == 0) {
                scratch.write(read.scratch.view());
                prices.check();
            }
            phones.push_back(std::move(read.phone));
            if (index > 0)
                scratch.hold(std::move(read.scratch));
        }
    } catch (...) {
        scratch.settle();
        raiseWith(scratch);
    }
    scratch.settle();
    if (!scratch.failure().isEmpty())
        throw ScratchFileError(scratch.failure());
}

} // namespace catalogue
