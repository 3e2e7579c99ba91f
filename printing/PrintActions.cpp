#include "printing/PrintActions.h"

#include "app/base/Actions.h"
#include "catalogue/Files.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/PrintableList.h"
#include "listwindow/parts/PhoneIndex.h"
#include "printing/fSplashRest.h"
#include "printing/model/Abbreviate.h"
#include "printing/model/ComparisonReport.h"
#include "printing/model/JpegToBmp.h"
#include "report/WorkPool.h"
#include "toolkit/Guard.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Lines.h"

#include <QProgressBar>
#include <condition_variable>
#include <future>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr int FirstPhoneColumn = 2;
constexpr int FirstPrintedRow = 2;
// A grid of at most this many columns holds at most six phones besides the current one.
constexpr int LastSheetColumns = FirstPhoneColumn + PhonesPerSheet;

bool printRunning = false;

// Marks a print action as running for as long as it lives; only the first of two at a time
// starts.
class PrintRun {
public:
    // m_started takes the old value of the flag before the body sets it, so a run made while
    // another lives sees true and counts as not started.
    PrintRun()
        : m_started(!printRunning)
    {
        printRunning = true;
    }
    // A refused run must leave the flag alone, or its end would let a third print start while the
    // first still works.
    ~PrintRun()
    {
        if (m_started)
            printRunning = false;
    }
    PrintRun(const PrintRun &) = delete;
    PrintRun &operator=(const PrintRun &) = delete;

    bool started() const { return m_started; }

private:
    bool m_started;
};

TdmData &dataModule(const PrintableList &window)
{
    TdmData *data = window.Host().DataModule();
    if (!data)
        throw AppError(QStringLiteral("Каталог не загружен: печатать нечего."));
    return *data;
}

// The side files are a by-product: in a folder the program cannot write (an installed program)
// the photos still print from the catalogue, and only the side files are missing.
void WriteSidePhotos(const QString &appDir, const QByteArray &photo)
{
    const QString jpeg = catalogue::joinPath(appDir, QStringLiteral("temp.jpg"));
    try {
        catalogue::writeScratchFile(jpeg, photo);
        JpegToBmp(jpeg);
    } catch (const AppError &) {
    }
}

// Writes the side files off the interface thread, one photo at a time and in the order given.
// A photo that a later one replaces before its turn came is left out: the files would hold the
// later one a moment after anyway.
class SidePhotoWriter {
public:
    void write(const QString &appDir, const QByteArray &photo)
    {
        const std::lock_guard lock(m_mutex);
        m_next = {appDir, photo};
        if (m_writing)
            return;
        m_writing = true;
        report::detail::startInPool([this] { writeAll(); });
    }

    // Returns once the files hold the last photo given.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return !m_writing; });
    }

private:
    void writeAll()
    {
        std::unique_lock lock(m_mutex);
        while (m_next) {
            const auto [appDir, photo] = *std::exchange(m_next, std::nullopt);
            lock.unlock();
            WriteSidePhotos(appDir, photo);
            lock.lock();
        }
        m_writing = false;
        m_done.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::optional<std::pair<QString, QByteArray>> m_next;
    bool m_writing = false;
};

SidePhotoWriter sidePhotos;

// The sheets of the running action that are being laid out and packed on other threads, by
// their slot of the sheet store: once a sheet's values are read, nothing of it depends on the
// program any more.
std::vector<std::pair<size_t, std::future<report::PackedDocument>>> pendingSheets;

// Puts every pending sheet into its slot; an error of any of them is raised once all have ended.
void StoreSheets(TPrintState &state)
{
    std::vector<std::pair<size_t, std::future<report::PackedDocument>>> pending =
        std::move(pendingSheets);
    pendingSheets.clear();
    std::exception_ptr error;
    for (auto &[slot, packed] : pending) {
        try {
            *state.SheetStreams[slot] = packed.get();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
}

// Reading a sheet's values is quicker than laying it out and packing it, so on a busy machine a
// print of thousands of models would hold the values and photos of most of its sheets at once
// while they wait for a thread. A few sheets for every thread keep every thread busy; beyond
// that the reading waits for the oldest sheet.
void StoreSheetsBeyond(TPrintState &state, size_t kept)
{
    while (pendingSheets.size() > kept) {
        auto [slot, packed] = std::move(pendingSheets.front());
        pendingSheets.erase(pendingSheets.begin());
        *state.SheetStreams[slot] = packed.get();
    }
}

size_t PendingSheetsKept()
{
    return 4 * size_t(report::poolThreadCount());
}

report::PackedDocument PackedSheet(const report::RecordedRun &run)
{
    return report::layOut(run).packed();
}

// What a bar shows of a value: its percentage and the width it fills.
std::pair<qint64, qint64> ShownOf(const QProgressBar &bar, int value)
{
    const qint64 span = qint64(bar.maximum()) - bar.minimum();
    if (span <= 0)
        return {value, 0};
    const qint64 done = qint64(value) - bar.minimum();
    return {done * 100 / span, done * bar.width() / span};
}

// A bar whose text counts repaints itself at once on every change: thousands of models would
// spend more time painting it than reading their values. Here it is only marked for the next
// paint, which the events handled between the report's rows bring, and only when what it shows
// changes; until then its updates stay off, and the picture it last painted stays. The last
// value, its maximum, always shows as a change.
void SetPosition(QProgressBar &bar, int value)
{
    const bool showsOther = ShownOf(bar, bar.value()) != ShownOf(bar, value);
    bar.setUpdatesEnabled(false);
    bar.setValue(value);
    if (showsOther)
        bar.setUpdatesEnabled(true);
}

// What DeleteColumn of the first phone column, repeated while there is one, leaves behind, in
// one step: repeated, it would move every later column each time, the square of a long list.
void RemovePhoneColumns(TStringGrid &grid)
{
    if (grid.colCount() > FirstPhoneColumn)
        grid.setColCount(FirstPhoneColumn);
}

// Runs the print work, then puts the window's table back as it was before and empties the
// sheet store, also when the work fails; a failure then goes on to the handler guard.
template <class Work> void PrintAndRestore(PrintableList &window, TPrintState &state, Work work)
{
    const QByteArray chosen = window.ChosenModelsText();
    const auto restore = [&] {
        try {
            StoreSheets(state); // no sheet may still be on its way when the store is emptied
        } catch (...) {
        }
        sidePhotos.wait();
        RemovePhoneColumns(window.ComparisonTable());
        window.AddChosenModels(chosen);
        state.ReleaseSheets();
        report::endPoolThreads();
        // The sheets were made on many threads, each with heap of its own: what they freed goes
        // back to the system only when asked.
        malloc_trim(0);
    };
    try {
        work();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

std::optional<int> ValueColumn(const QByteArray &name)
{
    // "EL_7" gives column 7; "EL_1", "EL_9" and names of another length give none.
    if (name.size() != 4 || !name.startsWith("EL_"))
        return std::nullopt;
    const char digit = name.at(3);
    if (digit == '0' || (digit >= '2' && digit <= '8'))
        return digit - '0';
    return std::nullopt;
}

} // namespace

void TPrintState::ReleaseSheets()
{
    SheetStreams.clear();
    SheetStreams.shrink_to_fit();
    SheetCount = 0;
}

TPrintState &PrintState()
{
    static TPrintState state;
    return state;
}

bool PrintRunning()
{
    return printRunning;
}

void frReport1GetValue(const TPrintState &state, PrintReplacementList &list, const QByteArray &name,
                       report::LateValue &value)
{
    const std::optional<int> column = ValueColumn(name);
    if (!column || !state.PrintGrid)
        return;
    value.raw = state.PrintGrid->cell(*column, state.PrintRow);
    value.finish = list.CurrentAbbreviation();
}

void frReport1BeginDoc(TdmData &dm, const TPrintState &state, const PhoneIndex &phones)
{
    const TPhone *last = nullptr;
    for (int col = FirstPhoneColumn; col < LastSheetColumns; ++col) {
        const QByteArray name = "picture" + QByteArray::number(col - 1);
        auto *view = dm.frReport1.findObject<report::PictureView>(name);
        if (!view)
            continue;
        view->clearImage();
        const QByteArray model = state.PrintGrid ? state.PrintGrid->cell(col, 0) : QByteArray();
        if (model.isEmpty())
            continue;
        const TPhone *phone = phones.find(model);
        if (!phone)
            continue;
        // The photo's bytes are shared with the catalogue, not copied, up to the joined document.
        const catalogue::SharedBytes &photo = phone->Photo->sharedBytes();
        view->setJpeg(QByteArray::fromRawData(photo.view().data(), photo.size()),
                      phone->Photo->size(), photo.owner());
        last = phone;
    }
    if (last)
        sidePhotos.write(dm.AppDir(), last->Photo->bytes().toByteArray());
}

void frUserDataset1Next(TPrintState &state)
{
    ++state.PrintRow;
}

void InstallReports(TdmData &dm, TPrintState &state)
{
    if (dm.frReport1.pages().empty())
        comparison::DesignComparisonReport(dm.frReport1, dm.frUserDataset1);
    // A print of every model looks up six phones a sheet: by a scan of the catalogue that is
    // the square of the catalogue's size. The catalogue does not change while a print runs.
    auto phones = std::make_shared<PhoneIndex>(dm.Phones);
    dm.frReport1.OnBeginDoc = [&dm, &state, phones] {
        frReport1BeginDoc(dm, state, *phones);
    };
    auto list = std::make_shared<PrintReplacementList>(dm.AppDir());
    dm.frReport1.OnGetLateValue = [&state, list](const QByteArray &name, report::LateValue &value) {
        frReport1GetValue(state, *list, name, value);
    };
    dm.frUserDataset1.OnNext = [&state] {
        frUserDataset1Next(state);
    };
}

void PrintSheet(TdmData &dm, TPrintState &state, TStringGrid &grid, bool last,
                QProgressBar *progress)
{
    state.PrintRow = FirstPrintedRow;
    state.PrintGrid = &grid;
    dm.frUserDataset1.RangeEndCount = grid.rowCount() - FirstPrintedRow;
    auto run = std::make_shared<const report::RecordedRun>(dm.frReport1.recordReport());
    if (last)
        dm.frReport2.prepareReport();

    state.SheetStreams.push_back(std::make_unique<report::PackedDocument>());
    state.SheetCount = int(state.SheetStreams.size());
    pendingSheets.emplace_back(
        state.SheetStreams.size() - 1,
        report::startInPool<report::PackedDocument>([run] { return PackedSheet(*run); }));

    if (!last) {
        StoreSheetsBeyond(state, PendingSheetsKept());
        return;
    }
    StoreSheets(state);
    if (progress) {
        progress->setValue(0);
        progress->setMaximum(state.SheetCount);
    }
    std::vector<report::PackedDocument> sheets; // shared with the store, not copied
    sheets.reserve(state.SheetStreams.size());
    for (const auto &stream : state.SheetStreams)
        sheets.push_back(*stream);
    dm.frReport2.appendPreparedPages(sheets, [progress](int k) {
        if (progress)
            SetPosition(*progress, k);
    });
    dm.frReport2.showPreparedReport();
    // Nothing can show the document again once the preview has closed: a print of thousands of
    // phones would hold hundreds of megabytes until the next print otherwise.
    dm.frReport2.preparedPages() = report::PreparedDocument();
}

void acPrintExecute(PrintableList &window)
{
    const PrintRun run;
    if (!run.started())
        return;
    TdmData &dm = dataModule(window);
    TPrintState &state = PrintState();
    InstallReports(dm, state);
    TStringGrid &grid = window.ComparisonTable();
    PrintAndRestore(window, state, [&] {
        // Each sheet's phones go into the emptied table, as for a print of every model, instead
        // of taking six columns off the front of the whole list per sheet, which moves all the
        // later columns each time. The report reads only the sheet's six columns, so the sheets
        // are the same.
        const QByteArrayList chosen = text::splitLines(window.ChosenModelsText());
        RemovePhoneColumns(grid);
        for (qsizetype first = 0; first < chosen.size(); first += PhonesPerSheet) {
            const qsizetype end = std::min(first + PhonesPerSheet, chosen.size());
            for (qsizetype i = first; i < end; ++i)
                window.PutPhoneColumn(chosen[i], grid, false);
            PrintSheet(dm, state, grid, end == chosen.size(), nullptr);
            RemovePhoneColumns(grid);
        }
    });
}

void acPrintAllExecute(PrintableList &window)
{
    const PrintRun run;
    if (!run.started())
        return;
    TdmData &dm = dataModule(window);
    TPrintState &state = PrintState();
    InstallReports(dm, state);
    TStringGrid &grid = window.ComparisonTable();
    const int models = window.ListedRowCount();
    grid.hide();
    auto progress = std::make_unique<TfmSplashRest>(window.Host());
    const auto finish = [&] {
        grid.show();
        progress.reset();
    };
    try {
        PrintAndRestore(window, state, [&] {
            for (QProgressBar *bar : {progress->pb1, progress->pb2}) {
                bar->setMaximum(std::max(models, 0));
                bar->setValue(0);
            }
            progress->ShowPainted();
            RemovePhoneColumns(grid);
            int onSheet = 0;
            for (int v = 1; v <= models; ++v) {
                SetPosition(*progress->pb1, v);
                window.PutPhoneColumn(window.ListedModel(v - 1), grid, false);
                if (++onSheet == PhonesPerSheet || v == models) {
                    PrintSheet(dm, state, grid, v == models, progress->pb2);
                    RemovePhoneColumns(grid);
                    onSheet = 0;
                }
            }
        });
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void AddPrintActions(PrintableList &window)
{
    QWidget *owner = &window.Window();
    QAction *all = NewAction(
        owner, QStringLiteral("acPrintAll"), QStringLiteral("Печать всего списка"),
        QStringLiteral("Печать всего списка"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    QAction *chosen =
        NewAction(owner, QStringLiteral("acPrint"), QStringLiteral("Печать"),
                  QStringLiteral("Печать выбранных "), QKeySequence(Qt::CTRL | Qt::Key_P));
    guard::connect(all, &QAction::triggered, owner, [&window] { acPrintAllExecute(window); });
    guard::connect(chosen, &QAction::triggered, owner, [&window] { acPrintExecute(window); });

    // The tool bar shows the whole-list action under a shorter caption of its own.
    auto *allButton = new QAction(QStringLiteral("Печать списка"), owner);
    allButton->setObjectName(QStringLiteral("tbPrintAll"));
    allButton->setToolTip(all->toolTip());
    allButton->setStatusTip(all->statusTip());
    QObject::connect(allButton, &QAction::triggered, all, &QAction::trigger);
    window.AddLeadingButtons({allButton, chosen});
}
