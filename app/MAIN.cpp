/*
 * Runs the main window: it builds the actions, menus and tool bar, hosts the child windows and
 * carries their layout from one run to the next. The first showing opens the layout file and
 * restores the list windows; closing the frame saves them and closes every child. Both passes take
 * the lock file and run inside RunLayoutPass, which turns failures into messages. Two lists of
 * frames, one by last activation and one by creation, feed OpenFrames, whose order is used for
 * saving, cascading and tiling. Child windows call back through the host functions LayoutFile,
 * DataModule and AddMDIChild.
 */
#include "app/MAIN.h"

#include "app/ABOUT.h"
#include "app/Icons.h"
#include "app/Sites.h"
#include "app/base/Actions.h"
#include "app/base/CHILDWIN.h"
#include "app/base/EditActions.h"
#include "app/base/LayoutFile.h"
#include "app/base/UndoMenu.h"
#include "app/fHelp.h"
#include "app/fSplash.h"
#include "catalogue/PriceList.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/flist.h"
#include "printing/PrintActions.h"
#include "settings/fConfig.h"
#include "toolkit/Forms.h"
#include "toolkit/Guard.h"
#include "toolkit/Seams.h"
#include "toolkit/text/Error.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <cmath>
#include <set>
#include <stdexcept>

// Set by the constructor and cleared by the destructor of the same object; null outside that time.
TMainForm *MainForm = nullptr;

#ifdef Q_OS_WIN
// FormCreate compares this with the executable's file name, letter case included; a match sets Tag
// to DeveloperTag.
const QString TMainForm::DeveloperFileName = QStringLiteral("kantelion_dev.exe");
#else
const QString TMainForm::DeveloperFileName = QStringLiteral("kantelion_dev");
#endif

namespace {

// Names and patterns alternate, separated by bars, so this holds three entries; the index below
// counts them from 0.
const QString OpenDialogFilter =
    QStringLiteral("Все файлы (*.*)|*.*|Word (*.doc)|*.doc|Текстовые (*.txt)|*.txt");
constexpr int OpenDialogFilterIndex = 2; // "Текстовые (*.txt)"
// The Tab file that "Обновить" of the settings window reads before any file was opened.
const QString PresetTabFileName = QStringLiteral("tab.txt");

// Start and length of part `index` when `total` pixels are shared among `parts` parts.
std::pair<int, int> share(int total, int parts, int index)
{
    // Both ends are computed from the total, so rounding leaves no gap or overlap. 100 pixels in 3
    // parts give starts 0, 33 and 66 with lengths 33, 33 and 34.
    const int start = total * index / parts;
    return {start, total * (index + 1) / parts - start};
}

// The numbers of the window sections the layout file holds from 1 to count, ascending. Numbers
// without a section would only read as missing and erase nothing, so they are not visited.
std::set<int> recordedWindowNumbers(const TIniFile &file, int count)
{
    // The set sorts the numbers whatever the order in the file, and merges section names that
    // differ only in letter case.
    std::set<int> numbers;
    if (count <= 0)
        return numbers;
    for (const QByteArray &section : file.ReadSections()) {
        const std::optional<int> number = layout::WindowNumber(section);
        // With a count of 3 and sections 1, 3 and 5, the result is 1 and 3.
        if (number && *number <= count)
            numbers.insert(*number);
    }
    return numbers;
}

} // namespace

// The order of the steps matters: the menu and the tool bar place actions that CreateActions has
// made, and ConnectHandlers needs Window1 and SourceSite1 from CreateMenu. The layout file is not
// touched here; that waits for the first showing.
TMainForm::TMainForm(const QString &executablePath, QWidget *parent)
    : QMainWindow(parent)
    , LayoutLockWait(layout::LockWait)
    , m_mdiArea(new QMdiArea(this))
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Кантелион  0.03"));
    setWindowIcon(icons::Application());
    setContextMenuPolicy(Qt::NoContextMenu);
    QFont smallFont = font();
    smallFont.setPixelSize(11);
    setFont(smallFont);

    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // Menus keep the desktop's menu font.
    menuBar()->setFont(QApplication::font(menuBar()));

    CreateActions();
    CreateMenu();
    CreateToolBar();
    m_editActions = std::make_unique<TEditActions>(EditCut1, EditCopy1, EditPaste1, nullptr);
    ConnectHandlers();

    resize(697, 522);
    // Follows resize(), because rect() must already have the final size for the window to be
    // centred.
    move(screen()->availableGeometry().center() - rect().center());
    FormCreate(executablePath);
    // No child window exists yet, so this disables the window commands from the start.
    UpdateWindowActions();
}

TMainForm::~TMainForm()
{
    // Released ahead of the child windows, so it is already gone while they are torn down.
    m_editActions.reset();
    // The child windows go first, while the frame they report to is still whole.
    delete m_mdiArea;
    // UpdateWindowActions tests this pointer, so a call that comes late in the destruction returns
    // at once.
    m_mdiArea = nullptr;
    // A form created later may have taken the global pointer; only the form it points to clears
    // it.
    if (MainForm == this)
        MainForm = nullptr;
}

// Only creates the actions. ConnectHandlers gives them their work, and UpdateWindowActions enables
// the four window commands depending on whether a child window is open.
void TMainForm::CreateActions()
{
    using icons::ImageList1;
    FileExit1 = NewAction(this, QStringLiteral("FileExit1"), QStringLiteral("Выход"),
                          QStringLiteral("Exit|Exit application"));
    EditCut1 = NewAction(this, QStringLiteral("EditCut1"), QStringLiteral("Вырезать"),
                         QStringLiteral("Вырезать"), QKeySequence(Qt::CTRL | Qt::Key_X),
                         ImageList1(icons::Cut));
    EditCopy1 = NewAction(this, QStringLiteral("EditCopy1"), QStringLiteral("Копировать"),
                          QStringLiteral("Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C),
                          ImageList1(icons::Copy));
    EditPaste1 = NewAction(this, QStringLiteral("EditPaste1"), QStringLiteral("Вставить"),
                           QStringLiteral("Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V),
                           ImageList1(icons::Paste));
    WindowCascade1 = NewAction(this, QStringLiteral("WindowCascade1"), QStringLiteral("Каскадом"),
                               QStringLiteral("Каскадом"), {}, ImageList1(icons::Cascade));
    WindowTileHorizontal1 = NewAction(
        this, QStringLiteral("WindowTileHorizontal1"), QStringLiteral("Выровнять горизонтально"),
        QStringLiteral("Выровнять горизонтально"), {}, ImageList1(icons::TileHorizontal));
    WindowTileVertical1 = NewAction(
        this, QStringLiteral("WindowTileVertical1"), QStringLiteral("Выровнять вертикально"),
        QStringLiteral("Выровнять вертикально"), {}, ImageList1(icons::TileVertical));
    WindowMinimizeAll1 = NewAction(this, QStringLiteral("WindowMinimizeAll1"),
                                   QStringLiteral("Свернуть все"), QStringLiteral("Свернуть все"));
    HelpAbout1 =
        NewAction(this, QStringLiteral("HelpAbout1"), QStringLiteral("&About..."),
                  QStringLiteral("About|Shows the program's name, version and contact addresses"));
    // Offered by no visible menu item; its shortcut is the way to it.
    acConfig = NewAction(this, QStringLiteral("acConfig"), QStringLiteral("Настройка"),
                         QStringLiteral("Настройка"), QKeySequence(Qt::CTRL | Qt::Key_T),
                         ImageList1(icons::Settings));
    acListOpen = NewAction(this, QStringLiteral("acListOpen"), QStringLiteral("Добавить окно"));
    acHelp = NewAction(this, QStringLiteral("acHelp"), QStringLiteral("Вызов справки"),
                       QStringLiteral("Вызов справки"), QKeySequence(Qt::Key_F1));
    acCreateNameCSV = NewAction(this, QStringLiteral("acCreateNameCSV"),
                                QStringLiteral("Сохранить список в CSV-файле"));
}

void TMainForm::CreateMenu()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("File1"));
    BindMenuItem(file, QStringLiteral("acListOpen1"), acListOpen);
    BindMenuItem(file, QStringLiteral("acConfig1"), acConfig)->setVisible(false);
    BindMenuItem(file, QStringLiteral("CSV1"), acCreateNameCSV);
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    BindMenuItem(file, QStringLiteral("FileExitItem"), FileExit1);

    QMenu *edit = bar->addMenu(QStringLiteral("&Правка"));
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->menuAction()->setStatusTip(QStringLiteral("Edit commands"));
    BindMenuItem(edit, QStringLiteral("CutItem"), EditCut1);
    BindMenuItem(edit, QStringLiteral("CopyItem"), EditCopy1);
    BindMenuItem(edit, QStringLiteral("PasteItem"), EditPaste1);
    // Shown for the undo and redo of the comparison, which it holds first.
    m_undoMenu = new UndoMenu(*this, *edit, *m_mdiArea);

    // Kept in a member because ListChildWindows renews the end of this menu each time it opens.
    Window1 = bar->addMenu(QStringLiteral("&Окна"));
    Window1->setObjectName(QStringLiteral("Window1"));
    Window1->menuAction()->setStatusTip(QStringLiteral("Window related commands"));
    BindMenuItem(Window1, QStringLiteral("WindowCascadeItem"), WindowCascade1);
    BindMenuItem(Window1, QStringLiteral("WindowTileItem"), WindowTileHorizontal1,
                 QStringLiteral("Горизонтально"));
    BindMenuItem(Window1, QStringLiteral("WindowTileItem2"), WindowTileVertical1);
    BindMenuItem(Window1, QStringLiteral("WindowMinimizeItem"), WindowMinimizeAll1);

    QMenu *help = bar->addMenu(QStringLiteral("&Помощь"));
    help->setObjectName(QStringLiteral("Help1"));
    help->menuAction()->setStatusTip(QStringLiteral("Help topics"));
    BindMenuItem(help, QStringLiteral("N2"), acHelp);
    BindMenuItem(help, QStringLiteral("HelpAboutItem"), HelpAbout1,
                 QStringLiteral("О программе..."));

    // Placed on the menu bar itself without a submenu, so one click triggers it.
    SourceSite1 = bar->addAction(site::SourceAddress);
    SourceSite1->setObjectName(QStringLiteral("SourceSite1"));
    SetHint(SourceSite1, QStringLiteral("Открыть в браузере ") + site::SourceName);
}

void TMainForm::CreateToolBar()
{
    ToolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setAccessibleName(QStringLiteral("Панель инструментов"));
    nameOverflowButton(*ToolBar2);
    ToolBar2->addActions({acConfig, acListOpen});
    ToolBar2->addSeparator();
    ToolBar2->addActions({EditCut1, EditCopy1, EditPaste1});
    ToolBar2->addSeparator();
    ToolBar2->addActions({WindowCascade1, WindowTileHorizontal1, WindowTileVertical1});
    ToolBar2->addSeparator();
    // The main window's pop-up menu is built from such toggle actions; with this one hidden it
    // does not offer to show the bar, which starts hidden.
    ToolBar2->toggleViewAction()->setVisible(false);
    ToolBar2->hide();
}

void TMainForm::ConnectHandlers()
{
    guard::connect(FileExit1, &QAction::triggered, this, &TMainForm::FileExit1Execute);
    guard::connect(HelpAbout1, &QAction::triggered, this, &TMainForm::HelpAbout1Execute);
    guard::connect(acConfig, &QAction::triggered, this, &TMainForm::acConfigExecute);
    guard::connect(acListOpen, &QAction::triggered, this, &TMainForm::acListOpenExecute);
    guard::connect(acHelp, &QAction::triggered, this, &TMainForm::acHelpExecute);
    guard::connect(acCreateNameCSV, &QAction::triggered, this, &TMainForm::acCreateNameCSVExecute);
    guard::connect(SourceSite1, &QAction::triggered, this, &TMainForm::SourceSite1Click);
    guard::connect(WindowCascade1, &QAction::triggered, this, &TMainForm::CascadeWindows);
    guard::connect(WindowTileHorizontal1, &QAction::triggered, this,
                   [this] { TileWindows(Qt::Horizontal); });
    guard::connect(WindowTileVertical1, &QAction::triggered, this,
                   [this] { TileWindows(Qt::Vertical); });
    guard::connect(WindowMinimizeAll1, &QAction::triggered, this, &TMainForm::MinimizeAll);
    guard::connect(Window1, &QMenu::aboutToShow, this, &TMainForm::ListChildWindows);
    // The frame is null when no child window is active any more. The order then stays as it is, so
    // the window active last remains first.
    guard::connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *frame) {
        if (!frame)
            return;
        // Removes destroyed frames and the old place of this one, so that a frame stands in the
        // list once at most. With A, B, C in the list, activating C gives C, A, B.
        m_focusOrder.removeIf([frame](const QPointer<QWidget> &f) { return !f || f == frame; });
        m_focusOrder.prepend(frame);
    });
}

void TMainForm::FormCreate(const QString &executablePath)
{
    // The folder of the executable, not the current directory, is the start folder of both dialogs
    // and the value of m_appDir.
    const QFileInfo executable(executablePath);
    if (executable.fileName() == DeveloperFileName)
        Tag = DeveloperTag;
    fmHelp = nullptr;
    OpenDialog1.Filter = OpenDialogFilter;
    OpenDialog1.FilterIndex = OpenDialogFilterIndex;
    OpenDialog1.InitialDir = executable.absolutePath();
    SaveDialog1.InitialDir = executable.absolutePath();
    m_appDir = executable.absolutePath();
    // The path of a root folder already ends in a slash; any other gets one here, so that file
    // names can simply be appended.
    if (!m_appDir.endsWith(u'/'))
        m_appDir += u'/';
    OpenDialog1.FileName = m_appDir + PresetTabFileName;
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A show event comes again whenever the window reappears, but the layout is restored only
    // once.
    if (m_shown)
        return;
    // Set before FormShow runs, so that neither an error in it nor a show event during it starts a
    // second restore.
    m_shown = true;
    guard::run([this] { FormShow(); });
}

void TMainForm::FormShow()
{
    // The splash window goes at the end of the first showing, also when the restore pass fails.
    const auto freeSplash = qScopeGuard([] {
        delete fmSplash;
        fmSplash = nullptr;
    });
    // Must exist before any window is restored or saved: child windows reach it through
    // LayoutFile(), which throws without it.
    m_layoutFile = std::make_unique<TIniFile>(AppDir() + QLatin1StringView(layout::FileName));
    // If the pass below fails after some windows were opened, those stay; a new list window is
    // opened only when there is no child at all.
    QStringList notices;
    // A layout that cannot be read or written is no reason to start without a window.
    if (!RunLayoutPass([&] { RestoreWindows(notices); }) && MDIChildCount() == 0)
        NewListWindow()->SubWindow()->showMaximized();
    // Shown after the pass, when the layout lock is released, so that an open message does not
    // keep another instance waiting for the lock.
    if (!notices.isEmpty())
        seams::dialogs().showInformation(this, windowTitle(), notices.join(u'\n'));
}

// Returns true when the pass ran to its end. Any exception is reported here and gives false, so
// callers can go on opening or closing windows without handlers of their own.
bool TMainForm::RunLayoutPass(const std::function<void()> &pass)
{
    try {
        pass();
        return true;
    } catch (const IniWriteRefused &refused) {
        // This handler stands first, so that a refused write is reported with its reason and not
        // by its message alone.
        ReportLayoutFailure(refused.message() + QStringLiteral(". ") + refused.reason());
    } catch (const AppError &error) {
        ReportLayoutFailure(error.message());
    } catch (...) {
        // Errors of other types do not pass through ReportLayoutFailure, so m_layoutFailure does
        // not hold back a repeat of them.
        guard::showCurrentError();
    }
    return false;
}

void TMainForm::ReportLayoutFailure(const QString &message)
{
    // The save pass meets what the restore pass met in the same run: the user has heard of it.
    if (message == m_layoutFailure)
        return;
    // Only the latest message is remembered: the same text twice in a row is shown once, but the
    // sequence A, B, A is shown three times.
    m_layoutFailure = message;
    seams::errorDisplay().showError(message);
}

// Works in two stages. Under the lock it opens the recorded list windows and, unless the layout is
// to be kept, erases their sections and sets the count to 0, so that the next save numbers from 1
// again. After the lock is released it collects the notices and puts the windows in order.
void TMainForm::RestoreWindows(QStringList &notices)
{
    TIniFile &file = *m_layoutFile;
    int count = 0;
    QList<TfmList *> restored;
    int leftClosed = 0; // recorded list windows beyond MaxRestoredWindows
    // Opening the next windows takes the maximized state from the first one, as a frame does.
    bool firstMaximized = false;
    {
        // Held to the end of this block only; nothing after it in this function needs the file.
        const auto lock = layout::LockFile(file.FileName(), LayoutLockWait);
        // A catalogue that lacks phones would restore the comparisons without them, and the
        // save pass would write that over the layout: the file is read and left as it is.
        m_keepLayout = dmData && dmData->LoadEndedEarly;
        const auto restore = [&] {
            // Read under the lock, so the count and the sections come from the same finished pass
            // of any other instance.
            count = file.ReadInteger(layout::CountSection(), layout::CountKey(), 0);
            // The numbers are gathered before the loop starts, so erasing sections inside it does
            // not disturb the iteration.
            for (const int number : recordedWindowNumbers(file, count)) {
                const QByteArray section = layout::WindowSection(number);
                if (file.ReadInteger(section, layout::TypeKey(), 0) == TMDIChild::ListWindowType) {
                    if (restored.size() < MaxRestoredWindows) {
                        TfmList *window = NewListWindow();
                        // RestoreLayout reads from the section named here, so this must be set
                        // first.
                        window->LayoutSection = section;
                        window->RestoreLayout();
                        if (restored.isEmpty())
                            firstMaximized = window->SubWindow()->isMaximized();
                        restored.append(window);
                    } else {
                        ++leftClosed;
                    }
                }
                // Follows RestoreLayout, which still needs the section. Sections that opened no
                // window are erased too.
                if (!m_keepLayout)
                    file.EraseSection(section);
            }
            if (!m_keepLayout)
                file.WriteInteger(layout::CountSection(), layout::CountKey(), 0);
        };
        // The erased sections and the new count reach the file in one write at the end.
        if (m_keepLayout)
            file.ReadTogether(restore);
        else
            file.Batch(restore);
    }
    // With a count of 0 there is no recorded layout to protect, so the windows of this run may be
    // saved even if the catalogue is incomplete.
    m_keepLayout = m_keepLayout && count != 0;
    if (m_keepLayout)
        notices.append(KeptLayoutNotice());
    // leftClosed grows only once the limit is reached, so the two numbers add up to the total.
    // With a limit of 5 and 7 recorded list windows, the text would give 7 and 5.
    if (leftClosed > 0)
        notices.append(QStringLiteral("Окон в %1: %2; открыты первые %3.")
                           .arg(QLatin1StringView(layout::FileName))
                           .arg(restored.size() + leftClosed)
                           .arg(restored.size()));
    // The recorded count decides, not the number of windows restored: a count above 0 whose
    // sections hold no list window opens none here.
    if (count == 0)
        NewListWindow()->SubWindow()->showMaximized();
    BringForward(restored, firstMaximized);
}

QString TMainForm::KeptLayoutNotice()
{
    return QStringLiteral("Каталог загружен не полностью, поэтому окна и сравниваемые модели "
                          "остаются в %1 такими, какими были: при выходе файл не перезаписывается.")
        .arg(QLatin1StringView(layout::FileName));
}

void TMainForm::BringForward(const QList<TfmList *> &restored, bool maximized)
{
    // The first section holds the window that was active at the last exit, and the frame's order
    // of the others follows the sections, so that the next save writes them in the same order.
    if (restored.isEmpty())
        return;
    QMdiSubWindow *first = restored.first()->SubWindow();
    m_mdiArea->setActiveSubWindow(first);
    if (maximized)
        first->showMaximized();
    // Must come after the activation above, because the handler of subWindowActivated edits this
    // list as well. Windows A, B, C from sections 1, 2, 3 end up in that order, whatever order
    // their opening left behind.
    m_focusOrder.clear();
    for (TfmList *window : restored)
        m_focusOrder.append(window->SubWindow());
}

// The children are saved and closed before the base class handles the event.
void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TMainForm::FormClose()
{
    // Must run before the reset, since each window's SaveLayout writes through LayoutFile(). At a
    // further close event the file is null, and SaveWindows only closes what is still open.
    SaveWindows();
    m_layoutFile.reset();
}

void TMainForm::SaveWindows()
{
    // After the first failure nothing more is saved (the user hears of it once), but every
    // window still closes. A layout kept as it was is not written at all.
    std::unique_ptr<QLockFile> lock;
    // The pass stores the lock in the outer variable, so it is held until the function returns,
    // past the final write. With no file or a kept layout, the pass is not run at all: nothing is
    // locked and nothing reported.
    bool saving = m_layoutFile && !m_keepLayout && RunLayoutPass([&] {
                      lock = layout::LockFile(m_layoutFile->FileName(), LayoutLockWait);
                  });
    const auto saveAndClose = [&] {
        // MDIChildren returns a list of its own, so closing windows does not disturb the loop. The
        // most recently active window comes first and the sections are numbered in that order,
        // which BringForward relies on at the next start.
        for (TMDIChild *child : MDIChildren()) {
            // The inner pass catches the failure of a single window, so the loop goes on: the
            // remaining windows are closed without being saved.
            if (saving && child->WindowType == TMDIChild::ListWindowType)
                saving = RunLayoutPass([child] { child->SaveLayout(); });
            // Comes after the save, which reads the bounds and state of the window while it is
            // still open.
            child->Close();
        }
    };
    // Without saving there is nothing to write, so the windows are closed outside any batch.
    if (!saving) {
        saveAndClose();
        return;
    }
    // The windows' sections reach the file in one write, once every window is closed.
    RunLayoutPass([&] { m_layoutFile->Batch(saveAndClose); });
}

TIniFile &TMainForm::LayoutFile() const
{
    // The file is open from FormShow until FormClose. A call outside that time is a programming
    // error, hence logic_error and not a message about the layout.
    if (!m_layoutFile)
        throw std::logic_error("the window-layout file is not open");
    return *m_layoutFile;
}

// May be null; the code here that uses dmData tests it first.
TdmData *TMainForm::DataModule() const
{
    return dmData;
}

// Called by a child's ShowInFrame before the frame is shown, so the event filter installed here
// already sees the first Show event.
void TMainForm::AddMDIChild(QMdiSubWindow *frame)
{
    m_mdiArea->addSubWindow(frame);
    // The list holds guarded pointers: a destroyed frame turns null and OpenFrames passes over it.
    m_creationOrder.append(frame);
    frame->installEventFilter(this);
    // A destroyed frame also changes the number of children, so the window commands are updated
    // then too.
    connect(frame, &QObject::destroyed, this, &TMainForm::UpdateWindowActions);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only observes the frames. The event goes on to the base class, so showing and hiding proceed
    // as usual.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        UpdateWindowActions();
    return QMainWindow::eventFilter(watched, event);
}

// Lists the frames that are not hidden, the most recently active first, followed by those never
// activated in the order of their creation. With C, A in the focus order and A, B, C created, the
// result is C, A, B.
QList<QMdiSubWindow *> TMainForm::OpenFrames() const
{
    QList<QMdiSubWindow *> frames;
    auto take = [&frames](const QList<QPointer<QWidget>> &order) {
        for (const QPointer<QWidget> &widget : order) {
            auto *frame = qobject_cast<QMdiSubWindow *>(widget.data());
            // isHidden() is true only for a frame hidden itself, so the children still count while
            // the main window is not visible. Frames already taken from the first list are skipped
            // in the second.
            if (frame && !frame->isHidden() && !frames.contains(frame))
                frames.append(frame);
        }
    };
    take(m_focusOrder);
    take(m_creationOrder);
    return frames;
}

QList<TMDIChild *> TMainForm::MDIChildren() const
{
    QList<TMDIChild *> children;
    for (QMdiSubWindow *frame : OpenFrames()) {
        // A frame whose widget is missing or is no TMDIChild is left out.
        if (auto *child = qobject_cast<TMDIChild *>(frame->widget()))
            children.append(child);
    }
    return children;
}

int TMainForm::MDIChildCount() const
{
    return int(MDIChildren().size());
}

void TMainForm::UpdateWindowActions()
{
    if (!m_mdiArea)
        return;
    // Minimized windows count as well, so the commands stay enabled when every child is minimized.
    const bool any = MDIChildCount() > 0;
    for (QAction *action :
         {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1})
        action->setEnabled(any);
}

// Runs each time the menu is about to open and renews the window entries at its end, so that
// titles and the check mark are current.
void TMainForm::ListChildWindows()
{
    // Deleting an action also takes it out of the menu, the separator included.
    qDeleteAll(m_windowListItems);
    m_windowListItems.clear();
    // Creation order keeps a window's number from changing when another one is activated.
    const QList<QMdiSubWindow *> frames = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    QList<QMdiSubWindow *> open;
    for (QMdiSubWindow *frame : frames) {
        if (!frame->isHidden())
            open.append(frame);
    }
    if (open.isEmpty())
        return;
    m_windowListItems.append(Window1->addSeparator());
    for (qsizetype i = 0; i < open.size(); ++i) {
        QMdiSubWindow *frame = open.at(i);
        // The first nine entries get their digit as the access key, "&1" to "&9"; from the tenth
        // on the number is plain, because one key cannot stand for two digits.
        const QString number = i < 9 ? u'&' + QString::number(i + 1) : QString::number(i + 1);
        QAction *item = Window1->addAction(number + u' ' + frame->windowTitle());
        item->setCheckable(true);
        item->setChecked(frame == m_mdiArea->activeSubWindow());
        // The item may outlive its window, so the lambda holds a guarded pointer and does nothing
        // when the window is gone.
        guard::connect(item, &QAction::triggered, this, [this, frame = QPointer(frame)] {
            if (!frame)
                return;
            // Restored first, so that choosing a minimized window brings its content into view.
            if (frame->isMinimized())
                frame->showNormal();
            m_mdiArea->setActiveSubWindow(frame);
        });
        m_windowListItems.append(item);
    }
}

// Not a mere query: maximized frames are set back to normal so that they can take the bounds the
// caller gives them. Minimized frames are left out and stay as they are.
QList<QMdiSubWindow *> TMainForm::ArrangedFrames() const
{
    QList<QMdiSubWindow *> frames;
    for (QMdiSubWindow *frame : OpenFrames()) {
        if (frame->isMinimized())
            continue;
        if (frame->isMaximized())
            frame->showNormal();
        frames.append(frame);
    }
    return frames;
}

void TMainForm::CascadeWindows()
{
    // Three quarters of the frame each, one caption height apart, the most recently active window
    // in front; a cascade that would leave the frame starts again at its corner.
    const QList<QMdiSubWindow *> frames = ArrangedFrames();
    const QRect area = m_mdiArea->viewport()->rect();
    const QSize size(area.width() * 3 / 4, area.height() * 3 / 4);
    int step = 0;
    // Goes from the least to the most recently active window, so that the last one raised is the
    // one to end up in front.
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        const int offset = step * (*frame)->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QPoint topLeft(offset, offset);
        // In an area of 800 by 600 each window is 600 by 450. With a title bar of 24 pixels, steps
        // 0 to 6 fit; step 7 would reach 168 + 450 = 618, so that window returns to the corner and
        // the next one is at step 1.
        if (topLeft.x() + size.width() > area.width() ||
            topLeft.y() + size.height() > area.height()) {
            step = 0;
            topLeft = {0, 0};
        }
        (*frame)->setGeometry(QRect(topLeft, size));
        (*frame)->raise();
        ++step;
    }
    // Raising a window only changes the stacking, so the first one is made active explicitly.
    if (!frames.isEmpty())
        m_mdiArea->setActiveSubWindow(frames.first());
}

void TMainForm::TileWindows(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow *> frames = ArrangedFrames();
    if (frames.isEmpty())
        return;
    // Horizontal tiling stacks wide windows one above the other; with more than three windows
    // they go into several columns (rows for vertical tiling) of stacked windows.
    const int count = int(frames.size());
    // Up to three windows form one group; beyond that the number of groups is the square root
    // rounded down, so 4 to 8 windows give 2 groups and 9 to 15 give 3.
    const int groups = count <= 3 ? 1 : int(std::sqrt(double(count)));
    const QRect area = m_mdiArea->viewport()->rect();
    const bool horizontal = orientation == Qt::Horizontal;
    // The groups share the length across, and the windows of a group share the length along.
    // Swapping the two is all that separates vertical from horizontal tiling until the rectangles
    // are built.
    const int across = horizontal ? area.width() : area.height();
    const int along = horizontal ? area.height() : area.width();
    int next = 0;
    // Five windows in 2 groups are split 2 and 3; eleven in 3 groups are split 3, 4 and 4. The
    // sizes add up to the count, so the index into frames stays in range.
    for (int group = 0; group < groups; ++group) {
        // The later groups take the windows left over.
        const int inGroup = count / groups + (group >= groups - count % groups ? 1 : 0);
        const auto [groupStart, groupLength] = share(across, groups, group);
        for (int i = 0; i < inGroup; ++i) {
            const auto [start, length] = share(along, inGroup, i);
            QMdiSubWindow *frame = frames.at(next++);
            frame->setGeometry(horizontal ? QRect(groupStart, start, groupLength, length)
                                          : QRect(start, groupStart, length, groupLength));
        }
    }
}

void TMainForm::MinimizeAll()
{
    // OpenFrames returns a separate list, so activation changes caused by minimizing do not affect
    // the loop.
    for (QMdiSubWindow *frame : OpenFrames())
        frame->showMinimized();
}

void TMainForm::FileExit1Execute()
{
    // Goes through closeEvent, so the layout is saved just as when the user closes the window.
    close();
}

void TMainForm::HelpAbout1Execute()
{
    // Modal: the call returns when the box is closed, and the box is kept for the next time.
    if (AboutBox)
        AboutBox->exec();
}

void TMainForm::acConfigExecute()
{
    // Each call creates another window, unlike the help command.
    TMDIChild::Create<TfmConfig>(*this);
}

void TMainForm::acListOpenExecute()
{
    NewListWindow();
}

// Used both by the command and by the restore pass, so every list window opened here gets its
// print actions. The window is already shown on return; a recorded layout is applied afterwards by
// the caller.
TfmList *TMainForm::NewListWindow()
{
    auto *window = TMDIChild::Create<TfmList>(*this);
    AddPrintActions(*window);
    return window;
}

void TMainForm::acHelpExecute()
{
    // While fmHelp is set, the existing help window is activated and given the focus, and no
    // second one is created.
    if (fmHelp) {
        m_mdiArea->setActiveSubWindow(fmHelp->SubWindow());
        fmHelp->setFocus();
        return;
    }
    fmHelp = TMDIChild::Create<TfmHelp>(*this);
}

void TMainForm::acCreateNameCSVExecute()
{
    static const TPhoneList noPhones;
    // Without a data module an empty phone list is passed on, so the command still runs.
    WriteNameList(AppDir(), dmData ? dmData->Phones : noPhones);
}

void TMainForm::SourceSite1Click()
{
    seams::openWebAddress(QUrl(site::SourceCatalogueUrl));
}
