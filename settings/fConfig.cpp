/*
 * Builds the settings window in code: five tab pages, their controls and actions, and the
 * connections that lead from each control to its handler. The anonymous namespace holds the page,
 * bar, spin box and grid builders that the Create methods share. The constructor runs in a fixed
 * order: actions, pages, connections, first load. The control pointers have no initial values, so
 * a step may use only what an earlier step has created. The first load goes through the same
 * actions as the buttons, so it needs the connections in place.
 */
#include "settings/fConfig.h"

#include "app/Actions.h"
#include "toolkit/Forms.h"
#include "toolkit/Guard.h"
#include "toolkit/TStringGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Used twice: as the row height of every grid and, as the height of sg2's header row, in the
// vertical position of ComboBox1. A change here moves both together.
constexpr int EntryRowHeight = 18;
// The Tab file page's bar: the grid starts this far below the page's top edge.
constexpr int TabFileBarHeight = 45;
// The given widths of sg2's columns 0 to 4 add up to 25 + 50 + 161 + 34 + 34 = 304, so the box
// begins over column 5.
constexpr int ChoiceBoxLeft = 312;
constexpr int ChoiceBoxWidth = 425;
constexpr int ChoiceBoxHeight = 22;
constexpr int ChoiceBoxItemHeight = 14;
constexpr int ChoiceBoxShownItems = 20;
constexpr int KnownFieldLineLength = 66;

// The families are tried in order. The size is set in pixels, so it does not follow the screen's
// DPI, in step with the pixel heights of rows and list items.
QFont fixedPitchFont()
{
    QFont font;
    // Liberation Mono has the metrics of Courier New where that face is missing.
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    // Takes effect when neither family is installed: the font matcher then still looks for a
    // monospaced face.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(11);
    return font;
}

// Items of a list, each of one fixed height.
class FixedHeightItems : public QStyledItemDelegate {
public:
    FixedHeightItems(int height, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the height is replaced. The width still comes from the item's text and font, so
        // long lines are measured as usual.
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

// A bar across the top of a page, its controls in a row from the left.
QHBoxLayout *newBar(QFrame *panel)
{
    // The panel must not have a layout yet, as a widget takes only one. The returned row belongs
    // to the panel; callers add to it but never delete it.
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 6, 6, 6);
    return row;
}

TSpinEdit *newSpinEdit(const QString &name, int minimum, int maximum, int initial, QWidget *parent)
{
    auto *spin = named<TSpinEdit>(name, parent, minimum, maximum, initial);
    spin->setMinimumWidth(70);
    return spin;
}

QWidget *newPage(QTabWidget *pages, const QString &name, const QString &caption)
{
    // Tabs stand in the order of the calls, because addTab appends. The tab widget takes over the
    // page as its child.
    auto *page = named<QWidget>(name, pages);
    pages->addTab(page, caption);
    return page;
}

// A grid whose row 0 is a fixed header; column widths from the left.
TStringGrid *newGrid(const QString &name, const QList<int> &widths, int fixedCols, QWidget *parent)
{
    // The length of the width list is also the column count, so the two cannot disagree: five
    // widths give columns 0 to 4. The number of rows is left to the caller, and so are options
    // that only one grid needs, which are added afterwards with setOption.
    auto *grid = named<TStringGrid>(name, parent);
    grid->setColCount(int(widths.size()));
    grid->setFixedCols(fixedCols);
    grid->setDefaultRowHeight(EntryRowHeight);
    for (int col = 0; col < widths.size(); ++col)
        grid->setColWidth(col, widths[col]);
    // The current cell shows also while the grid has the focus: the move buttons and the choice
    // box act on its row.
    grid->setOptions(TStringGrid::Option::Editing | TStringGrid::Option::DrawFocusSelected |
                     TStringGrid::Option::ColFitting);
    return grid;
}

} // namespace

TfmConfig::TfmConfig(TWindowHost &owner)
    : TMDIChild(owner)
{
    setObjectName(QStringLiteral("fmConfig"));
    setWindowTitle(QStringLiteral("Настройки"));
    resize(840, 560);
    // The inherited toolbar is not used here; the actions are reached through buttons on the pages
    // themselves.
    ToolBar1->hide();

    PageControl1 = named<QTabWidget>(QStringLiteral("PageControl1"), ClientArea());
    newColumn(ClientArea())->addWidget(PageControl1);
    TabSheet1 = newPage(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Общие"));
    TabSheet2 = newPage(PageControl1, QStringLiteral("TabSheet2"),
                        QStringLiteral("Список известных полей"));
    TabSheet3 = newPage(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("Наборы полей"));
    TabSheet4 = newPage(PageControl1, QStringLiteral("TabSheet4"), QStringLiteral("TabSheet4"));
    TabSheet5 = newPage(PageControl1, QStringLiteral("TabSheet5"), QStringLiteral("TabSheet5"));

    // The actions come first because the pages hand them to their buttons. ConnectHandlers
    // dereferences controls of nearly every page and so has to follow all five page methods.
    CreateActions();
    CreateGeneralPage();
    CreateKnownFieldsPage();
    CreateTabFilePage();
    CreateFileToolsPage();
    CreateReplacementListPage();
    ConnectHandlers();
    // Without this the window would open on TabSheet1, since a tab widget shows the first page
    // added to it.
    PageControl1->setCurrentWidget(TabSheet5);
    FormCreate();
}

// The parts are joined with nothing between them, so AppDir() has to end in a slash: "/prog/" and
// "parser_2.ini" give "/prog/parser_2.ini". Pass a name without a leading slash.
QString TfmConfig::AppFile(const QString &name) const
{
    return Owner().AppDir() + name;
}

// The number at the end of an action's name is that of its page: _1 for TabSheet1, _2 for
// TabSheet2, _3 for TabSheet3. The captions repeat from page to page, so only the object names
// tell the actions apart. The last two pages use plain buttons and have no actions.
void TfmConfig::CreateActions()
{
    const auto refresh = QStringLiteral("Обновить");
    const auto save = QStringLiteral("Сохранить");
    acRefresh_1 = NewAction(this, QStringLiteral("acRefresh_1"), refresh);
    acSave_1 = NewAction(this, QStringLiteral("acSave_1"), save);
    acRefresh_2 = NewAction(this, QStringLiteral("acRefresh_2"), refresh);
    acSave_2 = NewAction(this, QStringLiteral("acSave_2"), save);
    acRefresh_3 = NewAction(this, QStringLiteral("acRefresh_3"), refresh);
    acSave_3 = NewAction(this, QStringLiteral("acSave_3"), save);
    acopen_3 = NewAction(this, QStringLiteral("acopen_3"), QStringLiteral("Открыть"));
}

void TfmConfig::CreateGeneralPage()
{
    QVBoxLayout *page = newColumn(TabSheet1);
    Panel1 = named<QFrame>(QStringLiteral("Panel1"), TabSheet1);
    QHBoxLayout *bar = newBar(Panel1);
    Button1 = named<TActionButton>(QStringLiteral("Button1"), Panel1, acRefresh_1);
    Button2 = named<TActionButton>(QStringLiteral("Button2"), Panel1, acSave_1);
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    bar->addStretch();
    page->addWidget(Panel1);

    // Many file entries make a long list: the area below the bar scrolls.
    auto *scroller = new QScrollArea(TabSheet1);
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the inner widget grow with the viewport. It would otherwise keep its own size, and the
    // stretch at the end of the row would have no space to take up.
    scroller->setWidgetResizable(true);
    auto *area = new QWidget(scroller);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    // The group is created with its caption only. Its entries are not known at this point.
    RadioGroup1 = named<TRadioGroup>(QStringLiteral("RadioGroup1"), area,
                                     QStringLiteral("Используемый INI-файл "));
    RadioGroup1->setMinimumWidth(260);
    GroupBox2 = named<QGroupBox>(QStringLiteral("GroupBox2"), area,
                                 QStringLiteral("Макс. смещение по вертикали"));
    SpinEdit1 = newSpinEdit(QStringLiteral("SpinEdit1"), 0, 25, 0, GroupBox2);
    newColumn(GroupBox2, 8)->addWidget(SpinEdit1);
    // Top alignment keeps both boxes at their natural height; otherwise a long radio group would
    // stretch the small box beside it to the same height.
    row->addWidget(RadioGroup1, 0, Qt::AlignTop);
    row->addWidget(GroupBox2, 0, Qt::AlignTop);
    row->addStretch();
    // Has to come after the area has received its layout: a scroll area expects the layout to be
    // there when the widget is handed over.
    scroller->setWidget(area);
    page->addWidget(scroller, 1);
}

void TfmConfig::CreateKnownFieldsPage()
{
    Panel9 = named<QFrame>(QStringLiteral("Panel9"), TabSheet2);
    newColumn(TabSheet2)->addWidget(Panel9);
    QVBoxLayout *panel = newColumn(Panel9);

    Panel10 = named<QFrame>(QStringLiteral("Panel10"), Panel9);
    QHBoxLayout *bar = newBar(Panel10);
    Label1 = named<QLabel>(QStringLiteral("Label1"), Panel10, QStringLiteral("Кол-во"));
    // Starts at its minimum of 2, the same number of rows that sg1 receives below: the header and
    // one entry.
    SpinEdit2 = newSpinEdit(QStringLiteral("SpinEdit2"), 2, 10000, 2, Panel10);
    Button6 = named<TActionButton>(QStringLiteral("Button6"), Panel10, acRefresh_2);
    Button7 = named<TActionButton>(QStringLiteral("Button7"), Panel10, acSave_2);
    // The element type is spelled out because the controls are of different classes, and a bare
    // braced list of unlike pointers has no type to deduce.
    for (QWidget *control : std::initializer_list<QWidget *>{Label1, SpinEdit2, Button6, Button7})
        bar->addWidget(control);
    bar->addStretch();
    panel->addWidget(Panel10);

    sg1 = newGrid(QStringLiteral("sg1"), {25, 50, 161, 208, 280}, 1, Panel9);
    // The grid has no visible label, so this name is what a screen reader can announce for it.
    sg1->setAccessibleName(QStringLiteral("Список известных полей"));
    sg1->setRowCount(2);
    sg1->setOption(TStringGrid::Option::ColSizing);
    sg1->setOption(TStringGrid::Option::RowSizing);
    panel->addWidget(sg1, 1);
}

void TfmConfig::CreateTabFilePage()
{
    QVBoxLayout *page = newColumn(TabSheet3);
    Panel8 = named<QFrame>(QStringLiteral("Panel8"), TabSheet3);
    // The height is fixed because ComboBox1 is placed by coordinates that count on it. Left to the
    // layout, the bar would follow the font and style, and the box would no longer meet its row.
    Panel8->setFixedHeight(TabFileBarHeight);
    QHBoxLayout *bar = newBar(Panel8);
    Label2 = named<QLabel>(QStringLiteral("Label2"), Panel8, QStringLiteral("Кол-во"));
    SpinEdit3 = newSpinEdit(QStringLiteral("SpinEdit3"), 2, 1000, 2, Panel8);
    Button3 = named<TActionButton>(QStringLiteral("Button3"), Panel8, acRefresh_3);
    Button4 = named<TActionButton>(QStringLiteral("Button4"), Panel8, acSave_3);
    Button5 = named<TActionButton>(QStringLiteral("Button5"), Panel8, acopen_3);
    for (QWidget *control :
         std::initializer_list<QWidget *>{Label2, SpinEdit3, Button3, Button4, Button5})
        bar->addWidget(control);
    bar->addStretch();
    page->addWidget(Panel8);

    sg2 = newGrid(QStringLiteral("sg2"), {25, 50, 161, 34, 34, 137, 281}, 1, TabSheet3);
    sg2->setAccessibleName(QStringLiteral("Набор полей"));
    // The same fixed-pitch face is given to the choice box below, so a character is equally wide
    // in the grid and in the list. The list's minimum width relies on that: it is measured as 66
    // zeros.
    sg2->setFont(fixedPitchFont());
    sg2->setRowCount(2);
    sg2->setOption(TStringGrid::Option::ColSizing);
    sg2->setOption(TStringGrid::Option::RowMoving);
    page->addWidget(sg2, 1);

    // Lies over the grid, outside the page's layout, above the grid's cells.
    ComboBox1 = named<QComboBox>(QStringLiteral("ComboBox1"), TabSheet3);
    ComboBox1->setFont(fixedPitchFont());
    // With items 14 pixels high, 20 of them take about 280 pixels; a longer list scrolls.
    ComboBox1->setMaxVisibleItems(ChoiceBoxShownItems);
    // Styles that open the list as a popup over the box show every item and ignore the count.
    ComboBox1->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    ComboBox1->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ComboBox1->setItemDelegate(new FixedHeightItems(ChoiceBoxItemHeight, ComboBox1));
    // The list opens wide enough for its 66-character lines.
    ComboBox1->view()->setMinimumWidth(
        QFontMetrics(ComboBox1->font()).horizontalAdvance(QString(KnownFieldLineLength, u'0')) +
        ComboBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    // The top edge is 45 + 18 + 1 = 64: below the bar and the header row, over the first entry
    // row. No layout manages the box, so resizing the window leaves it where it was put.
    ComboBox1->setGeometry(ChoiceBoxLeft, TabFileBarHeight + EntryRowHeight + 1, ChoiceBoxWidth,
                           ChoiceBoxHeight);
    ComboBox1->raise();
}

void TfmConfig::CreateFileToolsPage()
{
    QVBoxLayout *page = newColumn(TabSheet4, 8);
    Edit1 = named<QLineEdit>(QStringLiteral("Edit1"), TabSheet4, QStringLiteral("Edit1"));
    Edit2 = named<QLineEdit>(QStringLiteral("Edit2"), TabSheet4, QStringLiteral("*.txt"));
    Edit1->setAccessibleName(QStringLiteral("Папка"));
    Edit2->setAccessibleName(QStringLiteral("Маска файлов"));
    Edit2->setMaximumWidth(200);
    Button10 = named<QPushButton>(QStringLiteral("Button10"), TabSheet4,
                                  QStringLiteral("Взять тек папку"));
    Button9 =
        named<QPushButton>(QStringLiteral("Button9"), TabSheet4, QStringLiteral("Найти файлы"));
    page->addWidget(Edit1);
    page->addWidget(Edit2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button10);
    buttons->addWidget(Button9);
    buttons->addStretch();
    page->addLayout(buttons);

    Memo1 = named<QPlainTextEdit>(QStringLiteral("Memo1"), TabSheet4, QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Найденные файлы"));
    // A long path stays on one line, so each line on the screen is one line of the text.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Edit3 = named<QLineEdit>(QStringLiteral("Edit3"), TabSheet4, QStringLiteral("Edit3"));
    Edit4 = named<QLineEdit>(QStringLiteral("Edit4"), TabSheet4, QStringLiteral("Edit4"));
    Edit3->setAccessibleName(QStringLiteral("Что заменить"));
    Edit4->setAccessibleName(QStringLiteral("Чем заменить"));
    Button8 =
        named<QPushButton>(QStringLiteral("Button8"), TabSheet4, QStringLiteral("Заменить строки"));
    auto *replacement = new QVBoxLayout;
    replacement->addWidget(Edit3);
    replacement->addWidget(Edit4);
    replacement->addWidget(Button8, 0, Qt::AlignLeft);
    replacement->addStretch();
    auto *tools = new QHBoxLayout;
    // The width is shared 3 to 2: of 500 free pixels the list gets about 300 and the replacement
    // fields about 200, as far as their minimum sizes allow.
    tools->addWidget(Memo1, 3);
    tools->addLayout(replacement, 2);
    page->addLayout(tools, 1);
}

void TfmConfig::CreateReplacementListPage()
{
    auto *page = new QHBoxLayout(TabSheet5);
    Panel2 = named<QFrame>(QStringLiteral("Panel2"), TabSheet5);
    // There is no fixed column here, unlike in sg1 and sg2, so column 0 holds entries like the
    // others.
    vle1 = newGrid(QStringLiteral("vle1"), {269, 279, 87, 87}, 0, Panel2);
    vle1->setAccessibleName(QStringLiteral("Список замен для печати"));
    vle1->setRowCount(5);
    // Row 0 is the header, so the selection starts on the first of the four entry rows. The move
    // buttons act on the current row.
    vle1->selectCell(0, 1);
    newColumn(Panel2)->addWidget(vle1);
    page->addWidget(Panel2, 1);

    Button11 = named<QPushButton>(QStringLiteral("Button11"), TabSheet5, QStringLiteral("Load"));
    Button12 = named<QPushButton>(QStringLiteral("Button12"), TabSheet5, QStringLiteral("Save"));
    // The literal is a slash and one escaped backslash, which together draw an arrow head pointing
    // up; the V below is its counterpart.
    Button13 = named<QPushButton>(QStringLiteral("Button13"), TabSheet5, QStringLiteral("/\\"));
    Button14 = named<QPushButton>(QStringLiteral("Button14"), TabSheet5, QStringLiteral("V"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {Button11, Button12, Button13, Button14})
        buttons->addWidget(button);
    buttons->addStretch();
    page->addLayout(buttons);
}

// Buttons made from an action are not connected here: what they do hangs on the action's triggered
// signal, and a second connection from the button would run the handler twice.
void TfmConfig::ConnectHandlers()
{
    guard::connect(acRefresh_1, &QAction::triggered, this, &TfmConfig::acRefresh_1Execute);
    guard::connect(acSave_1, &QAction::triggered, this, &TfmConfig::acSave_1Execute);
    guard::connect(acRefresh_2, &QAction::triggered, this, &TfmConfig::acRefresh_2Execute);
    guard::connect(acSave_2, &QAction::triggered, this, &TfmConfig::acSave_2Execute);
    guard::connect(acRefresh_3, &QAction::triggered, this, &TfmConfig::acRefresh_3Execute);
    guard::connect(acSave_3, &QAction::triggered, this, &TfmConfig::acSave_3Execute);
    guard::connect(acopen_3, &QAction::triggered, this, &TfmConfig::acopen_3Execute);
    guard::connect(SpinEdit2, &TSpinEdit::Changed, this, &TfmConfig::SpinEdit2Change);
    guard::connect(SpinEdit3, &TSpinEdit::Changed, this, &TfmConfig::SpinEdit3Change);
    // The activated signal comes only when the user picks an item, even the one already shown.
    // Filling the list or setting its index from code does not emit it, so loading never runs this
    // handler.
    guard::connect(ComboBox1, &QComboBox::activated, this, &TfmConfig::ComboBox1Change);
    guard::connect(Button8, &QPushButton::clicked, this, &TfmConfig::Button8Click);
    guard::connect(Button9, &QPushButton::clicked, this, &TfmConfig::Button9Click);
    guard::connect(Button10, &QPushButton::clicked, this, &TfmConfig::Button10Click);
    guard::connect(Button11, &QPushButton::clicked, this, &TfmConfig::Button11Click);
    guard::connect(Button12, &QPushButton::clicked, this, &TfmConfig::Button12Click);
    guard::connect(Button13, &QPushButton::clicked, this, &TfmConfig::Button13Click);
    guard::connect(Button14, &QPushButton::clicked, this, &TfmConfig::Button14Click);

    // These are callback members of the grid, not signals. The selection callback receives
    // canSelect by reference, so the handler can answer through it. The lambdas hold this, which
    // is sound because the grid lives inside the window.
    sg2->onSelectCell = guard::wrap(
        [this](int col, int row, bool &canSelect) { sg2SelectCell(col, row, canSelect); });
    sg2->onSetEditText = guard::wrap(
        [this](int col, int row, const QByteArray &value) { sg2SetEditText(col, row, value); });
    // Drawing runs inside a paint event, where opening a dialog would start another round of
    // events and painting. Only this callback therefore asks for the AfterPaint way of showing.
    sg2->onDrawCell =
        guard::wrap([this](QPainter &painter, int col, int row,
                           const QRect &rect) { sg2DrawCell(painter, col, row, rect); },
                    guard::Show::AfterPaint);
}

// Loads the first two pages and the choice list. The grids sg2 and vle1 are not filled here.
void TfmConfig::FormCreate()
{
    acRefresh_1->trigger();
    acRefresh_2->trigger();
    // Filling the choice list has no action of its own, so it is called directly and wrapped in
    // the guard by hand. It reads parser_2.ini with a different target from the grid's.
    guard::run([this] {
        LoadKnownFields(AppFile(QStringLiteral("parser_2.ini")), KnownFieldsTarget::ChoiceList);
    });
}
