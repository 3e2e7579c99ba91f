#include "printing/PrintActions.h"

#include "app/Actions.h"
#include "catalogue/Files.h"
#include "catalogue/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/PhoneIndex.h"
#include "listwindow/flist.h"
#include "printing/Abbreviate.h"
#include "printing/ComparisonReport.h"
#include "printing/JpegToBmp.h"
#include "printing/fSplashRest.h"
#include "toolkit/Error.h"
#include "toolkit/Guard.h"
#include "toolkit/Lines.h"
#include "toolkit/TStringGrid.h"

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

// What DeleteColumn of the first phone column, repeated while there is one, leaves behind, in
// one step: repeated, it would move every later column each time, the square of a long list.
void RemovePhoneColumns(TStringGrid &grid)
{
    if (grid.colCount() > FirstPhoneColumn)
        grid.setColCount(FirstPhoneColumn);
}

// Runs the print work, then puts the window's table back as it was before and empties the
// sheet store, also when the work fails; a failure then goes on to the handler guard.
template <class Work> void PrintAndRestore(TfmList &window, TdmData &dm, Work work)
{
    const QByteArray chosen = window.ChosenModelsText();
    const auto restore = [&] {
        RemovePhoneColumns(*window.sgPhone);
        window.AddChosenModels(chosen);
        dm.ReleaseSheets();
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

bool PrintRunning()
{
    return printRunning;
}

void frReport1GetValue(TdmData &dm, PrintReplacementList &list, const QByteArray &name,
                       QByteArray &value)
{
    const std::optional<int> column = ValueColumn(name);
    if (!column || !dm.PrintGrid)
        return;
    value = Abbreviate(dm.PrintGrid->cell(*column, dm.PrintRow), list.Current());
}

void frReport1BeginDoc(TdmData &dm, const PhoneIndex &phones)
{
    const TPhone *last = nullptr;
    for (int col = FirstPhoneColumn; col < LastSheetColumns; ++col) {
        const QByteArray name = "picture" + QByteArray::number(col - 1);
        auto *view = dm.frReport1.findObject<report::PictureView>(name);
        if (!view)
            continue;
        view->clearImage();
        const QByteArray model = dm.PrintGrid ? dm.PrintGrid->cell(col, 0) : QByteArray();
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

void frUserDataset1Next(TdmData &dm)
{
    ++dm.PrintRow;
}

void InstallReports(TdmData &dm)
{
    if (dm.frReport1.pages().empty())
        comparison::DesignComparisonReport(dm.frReport1, dm.frUserDataset1);
    // A print of every model looks up six phones a sheet: by a scan of the catalogue that is
    // the square of the catalogue's size. The catalogue does not change while a print runs.
    auto phones = std::make_shared<PhoneIndex>(dm.Phones);
    dm.frReport1.OnBeginDoc = [&dm, phones] {
        frReport1BeginDoc(dm, *phones);
    };
    auto list = std::make_shared<PrintReplacementList>(dm.AppDir());
    dm.frReport1.OnGetValue = [&dm, list](const QByteArray &name, QByteArray &value) {
        frReport1GetValue(dm, *list, name, value);
    };
    dm.frUserDataset1.OnNext = [&dm] {
        frUserDataset1Next(dm);
    };
}

void PrintSheet(TdmData &dm, TStringGrid &grid, bool last, QProgressBar *progress)
{
    dm.PrintRow = FirstPrintedRow;
    dm.PrintGrid = &grid;
    dm.frUserDataset1.RangeEndCount = grid.rowCount() - FirstPrintedRow;
    dm.frReport1.prepareReport();
    if (last)
        dm.frReport2.prepareReport();

    auto stream = std::make_unique<QByteArray>();
    QBuffer buffer(stream.get());
    buffer.open(QIODevice::WriteOnly);
    dm.frReport1.savePreparedPages(buffer);
    dm.SheetStreams.push_back(std::move(stream));
    dm.SheetCount = int(dm.SheetStreams.size());

    if (!last)
        return;
    if (progress) {
        progress->setValue(0);
        progress->setMaximum(dm.SheetCount);
    }
    for (int k = 1; k <= dm.SheetCount; ++k) {
        if (progress)
            progress->setValue(k);
        QBuffer sheet(dm.SheetStreams[size_t(k - 1)].get());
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
    InstallReports(dm);
    TStringGrid &grid = *window.sgPhone;
    PrintAndRestore(window, dm, [&] {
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
            PrintSheet(dm, grid, end == chosen.size(), nullptr);
            RemovePhoneColumns(grid);
        }
    });
}

void acPrintAllExecute(TfmList &window)
{
    const PrintRun run;
    if (!run.started())
        return;
    TdmData &dm = dataModule();
    InstallReports(dm);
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
        PrintAndRestore(window, dm, [&] {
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
                    PrintSheet(dm, grid, v == models, progress->pb2);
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
