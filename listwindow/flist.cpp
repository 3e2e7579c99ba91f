// The list window as a whole: its components, its creation, and the model list (ModelList.h) and
// its search as the window runs them.

#include "listwindow/flist.h"

#include "app/base/Actions.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/CheckList.h"
#include "listwindow/ComparisonDrawing.h"
#include "listwindow/ModelList.h"
#include "listwindow/RangeStrip.h"
#include "listwindow/parts/ComparisonOrder.h"
#include "listwindow/parts/FieldCatalogue.h"
#include "listwindow/parts/ListTexts.h"
#include "listwindow/parts/PhoneFilter.h"
#include "listwindow/parts/PhoneIndex.h"
#include "toolkit/Forms.h"
#include "toolkit/Guard.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int PageControlWidth = 170;
constexpr int ToolButtonHeight = 25;

// Tabs with less room around their captions, so that the three pages' tabs fit the page
// control's width.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        // Only the horizontal room around a caption is replaced; every other measure comes from
        // the base style.
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A strip at the top of a page whose components sit at fixed places.
QWidget *newStrip(QWidget *parent, int height)
{
    auto *strip = new QWidget(parent);
    strip->setFixedHeight(height);
    return strip;
}

// An editable drop-down box that keeps its items as the program sets them; spokenName is what a
// screen reader calls it, its edit line and its drop-down list.
QComboBox *newEditableBox(QWidget *parent, const QString &objectName, const QString &spokenName)
{
    auto *box = named<QComboBox>(objectName, parent);
    box->setAccessibleName(spokenName);
    // The box has to be editable before lineEdit() is used, which is null until then. NoInsert
    // keeps Enter from adding the typed text to the items, and without a completer the typed text
    // is not filled up from them.
    box->setEditable(true);
    box->lineEdit()->setAccessibleName(spokenName);
    box->view()->setAccessibleName(spokenName);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    return box;
}

// Position of the first item equal to wanted without regard to case, or -1. Items are turned into
// the program's bytes first, so both sides are compared in the same encoding.
int comboIndexIgnoringCase(const QComboBox &box, const QByteArray &wanted)
{
    for (int i = 0; i < box.count(); ++i) {
        if (text::equalsIgnoreCase(text::fromScreen(box.itemText(i)), wanted))
            return i;
    }
    return -1;
}

} // namespace

// The order of the steps matters. The actions come before the tool bar that shows them, the pages
// and the table side before the two helper objects that take references to their grids, and the
// handlers after those helpers, which they use without a null test. FormCreate runs last because
// it fills everything built before it.
TfmList::TfmList(TWindowHost &owner)
    : TMDIChild(owner)
    , m_phoneIndex(std::make_unique<PhoneIndex>(Phones()))
    , m_orderToggle(std::make_unique<OrderToggle>())
{
    setObjectName(QStringLiteral("fmList"));
    setWindowTitle(QStringLiteral("Список телефонов"));
    resize(644, 564);

    CreateActions();
    CreateToolBar();

    auto *split = named<QSplitter>(QStringLiteral("Splitter1"), ClientArea(), Qt::Horizontal);
    split->setChildrenCollapsible(false);
    PageControl1 = named<QTabWidget>(QStringLiteral("PageControl1"), split);
    auto *tabStyle = new CompactTabStyle;
    // A widget does not take ownership of the style it is given, so the page control becomes its
    // parent and deletes it.
    tabStyle->setParent(PageControl1);
    PageControl1->tabBar()->setStyle(tabStyle);
    PageControl1->addTab(CreateListPage(), QStringLiteral("Список"));
    PageControl1->addTab(CreateFilterPage(), QStringLiteral("Фильтр"));
    PageControl1->addTab(CreateFieldPage(), QStringLiteral("Поля"));
    PageControl1->setCurrentIndex(0);
    split->addWidget(PageControl1);
    split->addWidget(CreateChartSide(CreateTableSide()));
    m_modelList = std::make_unique<ModelList>(
        *sgList, Phones(), [this](const QByteArray &model) { return IsCompared(model); });
    m_drawing =
        std::make_unique<ComparisonDrawing>(*sgPhone, *sgPhoneVid, *m_phoneIndex, *acDifferences);
    // With factors 0 and 1, a wider window gives its extra width to the table side and the page
    // control keeps the width it has.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({PageControlWidth, width() - PageControlWidth});
    newColumn(ClientArea())->addWidget(split);

    ConnectHandlers();
    CreateContextMenus();
    guard::run([this] { FormCreate(); });
}

// Defined here because the header only declares the classes behind the unique_ptr members, and
// deleting them needs their full types. Members go in reverse order of declaration, so m_drawing
// is gone before the phone index it was given, and the grids, as child widgets, outlive both.
TfmList::~TfmList() = default;

void TfmList::CreateActions()
{
    acAddPhone = NewAction(this, QStringLiteral("acAddPhone"), {});
    // Qt tells the main Enter key (Key_Return) from the one on the keypad (Key_Enter), so the
    // action needs a shortcut for each. acTab below does the same.
    acAddPhone->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    acRemovePhone = NewAction(this, QStringLiteral("acRemovePhone"), QStringLiteral("Убрать"),
                              QStringLiteral("Убрать аппарат из выбранных"),
                              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acFind = NewAction(this, QStringLiteral("acFind"), {}, {}, QKeySequence(Qt::Key_F3));
    acFindFocus =
        NewAction(this, QStringLiteral("acFindFocus"), {}, {}, QKeySequence(Qt::CTRL | Qt::Key_F3));
    acVidChange = NewAction(this, QStringLiteral("acVidChange"), QStringLiteral("Вид"),
                            QStringLiteral("Переключение вида"), QKeySequence(Qt::Key_F12));
    acTab = NewAction(this, QStringLiteral("acTab"), {});
    acTab->setShortcuts(
        {QKeySequence(Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::SHIFT | Qt::Key_Enter)});
    acF5 = NewAction(this, QStringLiteral("acF5"), {}, {}, QKeySequence(Qt::Key_F5));
    acF6 = NewAction(this, QStringLiteral("acF6"), {}, {}, QKeySequence(Qt::Key_F6));
    acF7 = NewAction(this, QStringLiteral("acF7"), {}, {}, QKeySequence(Qt::Key_F7));
    acF8 = NewAction(this, QStringLiteral("acF8"), {}, {}, QKeySequence(Qt::Key_F8));
    CreateDifferenceActions();
    CreateComparisonActions();
    CreateChartAction();
}

void TfmList::CreateToolBar()
{
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The order of this list is the order of the buttons. AddLeadingButtons relies on acVidChange
    // being among them, as it inserts in front of that one. A button exists only once its action
    // was added, so the height is set afterwards.
    for (QAction *action : {acVidChange, acRemovePhone, acDifferences, acOrderByRow, acChart}) {
        ToolBar1->addAction(action);
        ToolBar1->widgetForAction(action)->setMinimumHeight(ToolButtonHeight);
    }
    Image3 = named<QLabel>(QStringLiteral("Image3"), ToolBar1);
    Image3->setPixmap(QPixmap::fromImage(ComparisonDrawing::noMark()));
    Image3->setAccessibleName(QStringLiteral("Нет"));
    Image3->hide();
    Image2 = named<QLabel>(QStringLiteral("Image2"), ToolBar1);
    Image2->setPixmap(QPixmap::fromImage(ComparisonDrawing::yesMark()));
    Image2->setAccessibleName(QStringLiteral("Да"));
    Image2->hide();
}

QWidget *TfmList::CreateListPage()
{
    TabSheet1 = named<QWidget>(QStringLiteral("TabSheet1"));
    auto *split = named<QSplitter>(QStringLiteral("Splitter2"), TabSheet1, Qt::Vertical);
    split->setChildrenCollapsible(false);

    auto *strip = new QWidget(split);
    strip->setMinimumHeight(8);
    cbFind = newEditableBox(strip, QStringLiteral("cbFind"), QStringLiteral("История поиска"));
    cbFind->setFocusPolicy(Qt::NoFocus); // its edit part lies under edFind
    // The box is 145 wide and edFind, at the same place, 127: the 18 pixels left over at the right
    // are the drop-down button, which stays within reach of the mouse.
    cbFind->setGeometry(8, 8, 145, 21);
    cbFind->addItems({QStringLiteral("Nokia 3230"), QStringLiteral("Motorola c350")});
    // Adding items to an empty box selects the first one; -1 takes that back, so no history entry
    // counts as chosen at the start.
    cbFind->setCurrentIndex(-1);
    edFind = named<QLineEdit>(QStringLiteral("edFind"), strip, QStringLiteral("Поиск"));
    edFind->setGeometry(8, 8, 127, 21);
    edFind->setAccessibleName(QStringLiteral("Поиск"));
    edFind->raise();

    sgList = named<TStringGrid>(QStringLiteral("sgList"), split);
    sgList->setAccessibleName(QStringLiteral("Список моделей"));
    sgList->setColCount(2);
    sgList->setRowCount(2);
    sgList->setFixedCols(1);
    sgList->setFixedRows(1);
    sgList->setDefaultRowHeight(18);
    sgList->setColWidth(0, 30);
    sgList->setColWidth(1, 227);
    sgList->setOptions(TStringGrid::Option::RowSelect | TStringGrid::Option::ColFitting);

    split->addWidget(strip);
    split->addWidget(sgList);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({34, height()});
    newColumn(TabSheet1)->addWidget(split);
    return TabSheet1;
}

QWidget *TfmList::CreateFilterPage()
{
    TabSheet2 = named<QWidget>(QStringLiteral("TabSheet2"));
    QVBoxLayout *column = newColumn(TabSheet2);

    QWidget *strip = newStrip(TabSheet2, 28);
    CheckBox2 =
        named<QCheckBox>(QStringLiteral("CheckBox2"), strip, QStringLiteral("Фильтр телефонов"));
    CheckBox2->move(8, 8);
    CheckBox2->adjustSize();
    column->addWidget(strip);

    auto *split = named<QSplitter>(QStringLiteral("Splitter3"), TabSheet2, Qt::Vertical);
    split->setChildrenCollapsible(false);
    clb2 = named<TCheckListBox>(QStringLiteral("clb2"), split);
    clb2->setAccessibleName(QStringLiteral("Поля фильтра"));
    Panel9 = named<QWidget>(QStringLiteral("Panel9"), split);
    RangeStrip1 = new RangeStrip(Panel9);
    newColumn(Panel9)->addWidget(RangeStrip1);
    split->addWidget(clb2);
    split->addWidget(Panel9);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({236, height()});
    column->addWidget(split, 1);
    return TabSheet2;
}

QWidget *TfmList::CreateFieldPage()
{
    TabSheet3 = named<QWidget>(QStringLiteral("TabSheet3"));
    QVBoxLayout *column = newColumn(TabSheet3);

    QWidget *strip = newStrip(TabSheet3, 41);
    ComboBox1 = newEditableBox(strip, QStringLiteral("ComboBox1"), QStringLiteral("Набор полей"));
    ComboBox1->setGeometry(8, 8, 145, 21);
    CheckBox1 =
        named<QCheckBox>(QStringLiteral("CheckBox1"), strip, QStringLiteral("Фильтр полей"));
    CheckBox1->hide();
    column->addWidget(strip);

    clb1 = named<TCheckListBox>(QStringLiteral("clb1"), TabSheet3);
    clb1->setAccessibleName(QStringLiteral("Поля таблицы"));
    column->addWidget(clb1, 1);
    Memo2 = named<QPlainTextEdit>(QStringLiteral("Memo2"), TabSheet3);
    Memo2->setAccessibleName(QStringLiteral("Поля набора"));
    Memo2->hide();
    return TabSheet3;
}

// Runs once, after m_modelList and m_drawing exist and before FormCreate, so the first filling of
// the grids already reaches the handlers.
void TfmList::ConnectHandlers()
{
    guard::connect(acAddPhone, &QAction::triggered, this, &TfmList::acAddPhoneExecute);
    guard::connect(acRemovePhone, &QAction::triggered, this, &TfmList::acRemovePhoneExecute);
    guard::connect(acFind, &QAction::triggered, this, &TfmList::acFindExecute);
    guard::connect(acFindFocus, &QAction::triggered, this, &TfmList::acFindFocusExecute);
    guard::connect(acVidChange, &QAction::triggered, this, &TfmList::acVidChangeExecute);
    guard::connect(acTab, &QAction::triggered, this, &TfmList::acTabExecute);
    guard::connect(acF5, &QAction::triggered, this, &TfmList::acF5Execute);
    guard::connect(acF6, &QAction::triggered, this, &TfmList::acF6Execute);
    guard::connect(acF7, &QAction::triggered, this, &TfmList::acF7Execute);
    guard::connect(acF8, &QAction::triggered, this, &TfmList::acF8Execute);

    edFind->installEventFilter(this);
    guard::connect(cbFind, &QComboBox::activated, this, &TfmList::cbFindClick);
    sgList->onSelectCell = guard::wrap(
        [this](int col, int row, bool &canSelect) { sgListSelectCell(col, row, canSelect); });
    sgList->onDblClick = guard::wrap([this] { sgListDblClick(); });
    sgList->onDrawCell = guard::wrap(
        [this](QPainter &painter, int col, int row, const QRect &rect, TStringGrid::CellState) {
            m_modelList->drawCell(painter, col, row, rect);
        },
        guard::Show::AfterPaint);
    sgList->onCellText = [this](int col, int row) {
        return m_modelList->cellText(col, row);
    };
    sgList->onCellWidth = [this](int col, int row) {
        return m_modelList->cellWidth(col, row);
    };
    sgPhoneVid->onCellText = [this](int col, int row) {
        return PhotoViewCellText(col, row);
    };

    sgPhone->onCellColor = [](int col, int row, TStringGrid::CellState) {
        return ComparisonDrawing::tableCellColor(col, row);
    };
    sgPhone->onDrawCell = guard::wrap(
        [this](QPainter &painter, int col, int row, const QRect &rect,
               TStringGrid::CellState state) { sgPhoneDrawCell(painter, col, row, rect, state); },
        guard::Show::AfterPaint);
    // Any cell may be selected: canSelect stays as the grid passed it, and the move only asks for
    // the chart to be redrawn.
    sgPhone->onSelectCell = [this](int, int, bool &) {
        ScheduleChart();
    };
    sgPhone->onColumnMoved = [this](int, int) {
        ScheduleChart();
    };
    sgPhone->onRowMoved = [this](int, int) {
        ScheduleChart();
    };
    sgPhone->onMouseMove = guard::wrap([this](const QPoint &pos) { sgPhoneMouseMove(pos); });
    sgPhone->onKeyPress = guard::wrap([this](QChar &key) { sgPhoneKeyPress(key); });
    sgPhone->onCellText = [this](int col, int row) {
        return CellTextShown(col, row);
    };
    sgPhone->onCellWidth = [this](int col, int row) {
        return m_drawing->tableCellWidth(col, row);
    };
    sgPhone->onCopy = [this] {
        return TableCopyText();
    };
    // The paint events of a scrolling widget go to its viewport and not to the widget itself, so
    // the filter has to sit there for eventFilter to see them.
    sgPhone->viewport()->installEventFilter(this);
    sgPhoneVid->viewport()->installEventFilter(this);
    sgPhoneVid->onDrawCell =
        guard::wrap([this](QPainter &painter, int col, int row,
                           const QRect &rect) { sgPhoneVidDrawCell(painter, col, row, rect); },
                    guard::Show::AfterPaint);
    sgPhoneVid->onSelectCell = guard::wrap(
        [this](int col, int row, bool &canSelect) { sgPhoneVidSelectCell(col, row, canSelect); });
    sgPhoneVid->onDblClick = guard::wrap([this] { sgPhoneVidDblClick(); });
    sgPhoneVid->onCopy = [this] {
        return PhotoViewCopyText();
    };

    guard::connect(clb1, &TCheckListBox::clickCheck, this, &TfmList::clb1ClickCheck);
    // textActivated comes only from a choice by the user and textEdited only from typing, so
    // program code that fills the box or sets its text sets off neither handler.
    guard::connect(ComboBox1, &QComboBox::textActivated, this, &TfmList::ComboBox1Change);
    guard::connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TfmList::ComboBox1Typed);
    ComboBox1->lineEdit()->installEventFilter(this);
    guard::connect(CheckBox2, &QCheckBox::toggled, this, &TfmList::CheckBox2Click);
    guard::connect(clb2, &TCheckListBox::clickCheck, this, &TfmList::clb2ClickCheck);
    guard::connect(clb2, &QListWidget::currentRowChanged, this, &TfmList::clb2Click);
    guard::connect(RangeStrip1, &RangeStrip::rangeChanged, this, &TfmList::RangeStrip1Change);
}

// FieldListsPending must be true before RebuildModelList, which then loads the field lists;
// RebuildTable follows because its rows come from the shown fields. The folder name is joined to
// AppDir() without a separator, so AppDir() has to end with one.
void TfmList::FormCreate()
{
    // The base window's creation ran in its constructor.
    StatusPanel(1)->setText(QStringLiteral("Всего ") + QString::number(Phones().size()));
    PhotoViewDrivesList = true;
    ListDrivesPhotoView = true;
    FieldListsPending = true;
    WindowType = ListWindowType;
    RebuildModelList();
    RebuildTable();
    sgPhone->setHint(QStringLiteral("0 0"));
    sgPhone->setShowHint(true);
    FillFieldSetBox(AppDir() + QStringLiteral("config"));
}

QString TfmList::AppDir() const
{
    return Owner().AppDir();
}

const TPhoneList &TfmList::Phones() const
{
    // Without a data module callers get this empty list. It is static, so the returned reference
    // stays valid and nobody has to test for a missing module.
    static const TPhoneList none;
    const TdmData *module = Owner().DataModule();
    return module ? module->Phones : none;
}

void TfmList::FormShow()
{
    // A new window opens centred in the frame (a restored one is moved afterwards) with the
    // model list focused; taking it into the frame cleared any focus given before.
    QMdiSubWindow *frame = SubWindow();
    if (!frame)
        return;
    QRect bounds = frame->geometry();
    bounds.moveCenter(Owner().MdiArea()->viewport()->rect().center());
    // A frame larger than the area would be centred past its top left edge: 644 wide in an area of
    // 600, its left would be -22. Zero keeps the title bar's start in view.
    frame->move(std::max(0, bounds.left()), std::max(0, bounds.top()));
    sgList->setFocus();
}

// Only two cases can stop an event: a key that is one of the window's shortcuts, and Enter in the
// search box. The focus, paint and child cases add work of their own and let the event go on to
// its widget. The base class sees just the events not handled here.
bool TfmList::eventFilter(QObject *watched, QEvent *event)
{
    bool handled = false;
    guard::run([&] {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // An edit box would keep keys such as Ctrl+Del for itself; the window's actions
            // come first, as everywhere else in the window.
            handled = IsWindowShortcut(*static_cast<QKeyEvent *>(event));
            break;
        case QEvent::FocusIn:
            if (watched == edFind)
                edFindEnter();
            break;
        case QEvent::KeyPress:
            if (watched == edFind)
                handled = edFindKeyDown(*static_cast<QKeyEvent *>(event));
            break;
        case QEvent::Paint:
            // The photos start decoding on the other cores before the first cell is painted.
            if (watched == sgPhone->viewport())
                m_drawing->beforeTablePaint();
            else if (watched == sgPhoneVid->viewport())
                m_drawing->beforePhotoViewPaint();
            break;
        // ChildPolished comes once the child is fully constructed. At ChildAdded it may still be a
        // bare QWidget or QObject, and the cast to QLineEdit would fail.
        case QEvent::ChildPolished:
            // The table's cell editor shows values but never changes them.
            if (watched == sgPhone->viewport()) {
                auto *child = static_cast<QChildEvent *>(event)->child();
                if (auto *editor = qobject_cast<QLineEdit *>(child)) {
                    editor->setReadOnly(true);
                    // With the filter on the editor too, its ShortcutOverride events pass through
                    // the first case above, so the window's shortcuts also work while a cell is
                    // open.
                    editor->installEventFilter(this);
                }
            }
            break;
        default:
            break;
        }
    });
    return handled || TMDIChild::eventFilter(watched, event);
}

bool TfmList::IsWindowShortcut(const QKeyEvent &event) const
{
    // The keypad's Enter arrives with KeypadModifier set, which the shortcuts do not carry.
    // Without removing it, Ctrl+Enter on the keypad would never equal acAddPhone's Ctrl+Key_Enter.
    const QKeySequence pressed(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (const QAction *action : actions()) {
        if (action->shortcuts().contains(pressed))
            return true;
    }
    return false;
}

// ---- model list ----

std::unique_ptr<TMemIniFile> TfmList::OpenFieldCatalogue() const
{
    const QString path = AppDir() + QLatin1StringView(fieldcatalogue::FileName);
    try {
        return std::make_unique<TMemIniFile>(path);
    } catch (const AppError &) {
        // An unreadable field catalogue gives empty field lists; the model list is built.
        return TMemIniFile::fromBytes({}, path);
    }
}

// Fills the model list through the current filter, then the photo view from it, and last brings
// the table to the current row. That order is needed because each step reads what the one before
// has built.
void TfmList::RebuildModelList()
{
    // Only the first build and developer mode use the field catalogue; later builds leave it
    // unread, which nobody can tell from reading it.
    TdmData *module = Owner().DataModule();
    const bool developerBuild = module && module->DeveloperMode;
    // The condition groups as (developerBuild || FieldListsPending). A developer build thus always
    // has a catalogue object, on which the UpdateFile call below relies without a null test.
    const std::unique_ptr<TMemIniFile> fieldCatalogue =
        developerBuild || FieldListsPending ? OpenFieldCatalogue() : nullptr;
    m_modelList->show(CurrentFilter());
    if (fieldCatalogue)
        LoadFieldLists(*fieldCatalogue, developerBuild);
    FieldListsPending = false;
    RebuildPhotoView();

    // Developer mode lasts for one build. The flag belongs to the data module that all list
    // windows share, so the first window to rebuild uses it up. It is cleared before the file is
    // written and stays cleared if writing fails.
    if (module)
        module->DeveloperMode = false;
    if (developerBuild)
        fieldCatalogue->UpdateFile();
    StatusPanel(0)->setText(QStringLiteral("Показано ") +
                            QString::number(m_modelList->listedCount()));
    ShowCurrentModel();
}

// The window takes its font from the main window once it stands in it: the numbers are measured
// again in that font.
void TfmList::changeEvent(QEvent *event)
{
    TMDIChild::changeEvent(event);
    // A font change can arrive while the constructor is still building the window, before
    // m_modelList is made, hence the null test.
    if (event->type() == QEvent::FontChange && m_modelList)
        m_modelList->fitNumberColumn();
}

// The grid keeps its selected row through a rebuild without a selection event; the table and
// the photo view are brought to the model that row now holds. An empty list leaves no current
// model.
void TfmList::ShowCurrentModel()
{
    // Column 1 holds the model selected in the list; it is emptied from the heading in row 0 to
    // the last row.
    if (m_modelList->listedCount() == 0)
        sgPhone->clearCells({1, 0, 1, sgPhone->rowCount() - 1});
    // The handler is called as if the user had selected the row. It needs a variable for its
    // answer, but the answer is not used: the row is current already.
    bool canSelect = true;
    sgListSelectCell(sgList->col(), sgList->row(), canSelect);
}

void TfmList::ShowListPage()
{
    PageControl1->setCurrentWidget(TabSheet1);
}

// ---- search ----

void TfmList::acFindExecute()
{
    const QByteArray wanted = text::fromScreen(edFind->text());
    if (wanted.isEmpty()) {
        acFindFocusExecute();
        return;
    }
    int start = 0;
    // This comparison minds case while the history below does not: "nokia" after "Nokia" starts a
    // new search but adds no second entry.
    if (wanted != LastFindText)
        LastFindText = wanted;
    else
        start = sgList->row() + 1;
    // The text joins the history before the search runs, so a text without a match is kept there
    // too.
    if (comboIndexIgnoringCase(*cbFind, wanted) < 0)
        cbFind->addItem(text::toScreen(wanted));

    const int last = sgList->rowCount() - 1;
    const int row = m_modelList->find(wanted, start);
    // Row 0 is the heading and stands for no match. The current row, the page and the focus then
    // stay as they are.
    if (row == 0)
        return;
    sgList->setRow(row);
    ShowListPage();
    sgList->setFocus();
    // Nothing lies below the last row, so the text is forgotten and the next search for it counts
    // as new. With 10 rows, a hit in row 9 makes the following search start at 0 instead of 10.
    if (row == last)
        LastFindText.clear();
}

void TfmList::acFindFocusExecute()
{
    ShowListPage();
    edFind->setFocus();
}

void TfmList::edFindEnter()
{
    // Clears the box only while it holds exactly the search text of ListTexts.h. Whatever the user
    // typed stays, so a search can be repeated after coming back to the box.
    if (text::fromScreen(edFind->text()) == listtext::texts().search)
        edFind->clear();
}

bool TfmList::edFindKeyDown(const QKeyEvent &event)
{
    // Modifiers are not looked at. Ctrl+Enter and Shift+Enter are shortcuts of acAddPhone and
    // acTab, which eventFilter lets go first.
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    acFindExecute();
    return true;
}

void TfmList::cbFindClick()
{
    // The search reads edFind, so the chosen entry is copied there first. Choosing the same entry
    // again goes on to the next match, since LastFindText still equals it.
    edFind->setText(cbFind->currentText());
    acFindExecute();
}

// ---- adding the selected model ----

void TfmList::acAddPhoneExecute()
{
    // The name is read from the row current when the change runs, and false appends a column
    // instead of overwriting column 1. A name that no phone has leaves the table unchanged, so
    // nothing is recorded for undo.
    ChangeComparison(QStringLiteral("добавление аппарата"),
                     [this] { PutPhoneColumn(sgList->cell(1, sgList->row()), *sgPhone, false); });
}

void TfmList::sgListDblClick()
{
    acAddPhoneExecute();
}

// ---- what printing sees ----

TStringGrid &TfmList::ComparisonTable()
{
    return *sgPhone;
}

int TfmList::ListedRowCount() const
{
    // Counts the grid's rows without the heading, which need not equal m_modelList->listedCount().
    return sgList->rowCount() - 1;
}

QByteArray TfmList::ListedModel(int index) const
{
    // The index counts from 0 and the rows below the heading from 1: index 0 is row 1.
    return m_modelList->model(index + 1);
}

QWidget &TfmList::Window()
{
    return *this;
}

void TfmList::AddLeadingButtons(const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        // Each action goes directly in front of acVidChange and so behind those inserted before
        // it; the buttons keep the order of the list.
        ToolBar1->insertAction(acVidChange, action);
        ToolBar1->widgetForAction(action)->setMinimumHeight(ToolButtonHeight);
    }
}

TWindowHost &TfmList::Host() const
{
    return Owner();
}

// ---- focus keys ----

void TfmList::FocusTableSide()
{
    // The photo view lies over the table, so it is asked first. isHidden() tells whether the grid
    // itself was hidden, and unlike isVisible() it does not depend on the window being on screen.
    if (!sgPhoneVid->isHidden())
        sgPhoneVid->setFocus();
    else if (!sgPhone->isHidden())
        sgPhone->setFocus();
}

void TfmList::acTabExecute()
{
    // Switches between the two sides: from the model list to the table or photo view, and from
    // anywhere else, the other pages included, back to the model list.
    if (sgList->hasFocus()) {
        FocusTableSide();
        return;
    }
    acF5Execute();
}

void TfmList::acF5Execute()
{
    // The page is brought to the front first, because a grid on a page behind is hidden and cannot
    // take the focus at once. acF6Execute and acF7Execute keep the same order.
    ShowListPage();
    sgList->setFocus();
}

void TfmList::acF6Execute()
{
    PageControl1->setCurrentWidget(TabSheet2);
    CheckBox2->setFocus();
}

void TfmList::acF7Execute()
{
    PageControl1->setCurrentWidget(TabSheet3);
    clb1->setFocus();
}

void TfmList::acF8Execute()
{
    FocusTableSide();
}
