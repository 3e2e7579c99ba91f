#include "printing/PrintActions.h"

#include "app/base/Actions.h"
#include "catalogue/Files.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/GridFunc.h"
#include "listwindow/flist.h"
#include "listwindow/parts/PhoneIndex.h"
#include "printing/fSplashRest.h"
#include "printing/model/Abbreviate.h"
#include "printing/model/ComparisonReport.h"
#include "printing/model/JpegToBmp.h"
#include "toolkit/Guard.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Error.h"

#include <QBuffer>
#include <QProgressBar>
#include <QToolBar>
#include <memory>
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
    PrintRun()
        : m_started(!printRunning)
    {
        printRunning = true;
    }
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

TdmData &dataModule()
{
    if (!dmData)
        throw AppError(QStringLiteral("Каталог не загружен: печатать нечего."));
    return *dmData;
}

void RemovePhoneColumns(TStringGrid &grid)
{
    while (grid.colCount() > FirstPhoneColumn)
        DeleteColumn(grid, FirstPhoneColumn);
}

// Runs the print work, then puts the window's table back as it was before and empties the
// sheet store, also when the work fails; a failure then goes on to the handler guard.
template <class Work> void PrintAndRestore(TfmList &window, TPrintState &state, Work work)
{
    const QByteArray chosen = window.ChosenModelsText();
    const auto restore = [&] {
        RemovePhoneColumns(*window.sgPhone);
        window.AddChosenModels(chosen);
        state.ReleaseSheets();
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
    if (name.size() != 4 || !name.startsWith("EL_"))
        return std::nullopt;
    const char digit = name.at(3);
    if (digit == '0' || (digit >= '2' && digit <= '8'))
        return digit - '0';
    return std::nullopt;
}

// The side files are a by-product: in a folder the program cannot write (an installed program)
// the photos still print from the catalogue, and only the side files are missing.
void WriteSidePhotos(const QString &appDir, const TPhone &phone)
{
    const QString jpeg = catalogue::joinPath(appDir, QStringLiteral("temp.jpg"));
    try {
        catalogue::writeScratchFile(jpeg, phone.Photo->bytes());
        JpegToBmp(jpeg);
    } catch (const AppError &) {
    }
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
                       QByteArray &value)
{
    const std::optional<int> column = ValueColumn(name);
    if (!column || !state.PrintGrid)
        return;
    value = Abbreviate(state.PrintGrid->cell(*column, state.PrintRow), list.Current());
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
        view->setJpeg(phone->Photo->bytes().toByteArray(), phone->Photo->size());
        last = phone;
    }
    if (last)
        WriteSidePhotos(dm.AppDir(), *last);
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
    dm.frReport1.OnGetValue = [&state, list](const QByteArray &name, QByteArray &value) {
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
    dm.frReport1.prepareReport();
    if (last)
        dm.frReport2.prepareReport();

    auto stream = std::make_unique<QByteArray>();
    QBuffer buffer(stream.get());
    buffer.open(QIODevice::WriteOnly);
    dm.frReport1.savePreparedPages(buffer);
    state.SheetStreams.push_back(std::move(stream));
    state.SheetCount = int(state.SheetStreams.size());

    if (!last)
        return;
    if (progress) {
        progress->setValue(0);
        progress->setMaximum(state.SheetCount);
    }
    for (int k = 1; k <= state.SheetCount; ++k) {
        if (progress)
            progress->setValue(k);
        QBuffer sheet(state.SheetStreams[size_t(k - 1)].get());
        sheet.open(QIODevice::ReadOnly);
        dm.frReport2.appendPreparedPages(sheet);
    }
    dm.frReport2.showPreparedReport();
}

void acPrintExecute(TfmList &window)
{
    const PrintRun run;
    if (!run.started())
        return;
    TdmData &dm = dataModule();
    TPrintState &state = PrintState();
    InstallReports(dm, state);
    TStringGrid &grid = *window.sgPhone;
    PrintAndRestore(window, state, [&] {
        while (grid.colCount() > FirstPhoneColumn) {
            PrintSheet(dm, state, grid, grid.colCount() <= LastSheetColumns, nullptr);
            for (int i = 0; i < PhonesPerSheet && grid.colCount() > FirstPhoneColumn; ++i)
                DeleteColumn(grid, FirstPhoneColumn);
        }
    });
}

void acPrintAllExecute(TfmList &window)
{
    const PrintRun run;
    if (!run.started())
        return;
    TdmData &dm = dataModule();
    TPrintState &state = PrintState();
    InstallReports(dm, state);
    TStringGrid &grid = *window.sgPhone;
    const TStringGrid &list = *window.sgList;
    const int models = list.rowCount() - 1;
    grid.hide();
    auto progress = std::make_unique<TfmSplashRest>(window.Owner());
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
                progress->pb1->setValue(v);
                window.PutPhoneColumn(list.cell(1, v), grid, false);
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

void AddPrintActions(TfmList &window)
{
    QAction *all = NewAction(
        &window, QStringLiteral("acPrintAll"), QStringLiteral("Печать всего списка"),
        QStringLiteral("Печать всего списка"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    QAction *chosen =
        NewAction(&window, QStringLiteral("acPrint"), QStringLiteral("Печать"),
                  QStringLiteral("Печать выбранных "), QKeySequence(Qt::CTRL | Qt::Key_P));
    guard::connect(all, &QAction::triggered, &window, [&window] { acPrintAllExecute(window); });
    guard::connect(chosen, &QAction::triggered, &window, [&window] { acPrintExecute(window); });

    // The tool bar shows the whole-list action under a shorter caption of its own.
    auto *allButton = new QAction(QStringLiteral("Печать списка"), &window);
    allButton->setObjectName(QStringLiteral("tbPrintAll"));
    allButton->setToolTip(all->toolTip());
    allButton->setStatusTip(all->statusTip());
    QObject::connect(allButton, &QAction::triggered, all, &QAction::trigger);
    window.ToolBar1->insertAction(window.acVidChange, allButton);
    window.ToolBar1->insertAction(window.acVidChange, chosen);
    for (QAction *button : {allButton, chosen})
        window.ToolBar1->widgetForAction(button)->setMinimumHeight(
            window.ToolBar1->widgetForAction(window.acVidChange)->minimumHeight());
}
