#pragma once

// The phone list window, the program's working window. On the left a page control with the model
// list and its search ("Список"), the phone filter ("Фильтр") and the field choice with its field
// sets ("Поля"); on the right the comparison table sgPhone, over which the photo view sgPhoneVid
// can be laid. Every list window reads the one catalogue of the data module, which it asks its
// host for.
//
// The window keeps the names its design gives it: its components, actions, handlers and fields.
// Two parts with a job of their own are classes beside it, which its handlers hand their work
// to: the model list with its search (ModelList.h) and the drawing of the table and the photo
// view with the differences (ComparisonDrawing.h).
//
// The comparison table: row 0 the model names, column 0 the shown field names, column 1 the
// model selected in the model list, columns 2 onward the chosen models. Printing sees the window
// through PrintableList alone: it takes the table apart and puts it back with ChosenModelsText,
// AddChosenModels, PutPhoneColumn and DeleteColumn (GridFunc.h), and its two tool bar buttons go
// in front of the others.

#include "app/base/CHILDWIN.h"
#include "listwindow/PrintableList.h"
#include "toolkit/TStringGrid.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

class ComparisonChart;
class ComparisonDrawing;
class ModelList;
class OrderToggle;
class PhoneFilter;
class PhoneIndex;
class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QTimer;
class QTabWidget;
class RangeStrip;
class TCheckListBox;
class TIniFile;
class TMemIniFile;
class TPhone;
struct ChartRow;
struct FieldEntry;
using FieldList = std::vector<FieldEntry>;

class TfmList : public TMDIChild, public PrintableList {
    Q_OBJECT
public:
    explicit TfmList(TWindowHost &owner);
    ~TfmList() override;

    // Actions; their shortcuts work while this is the active child window.
    QAction *acAddPhone;    // Ctrl+Enter
    QAction *acRemovePhone; // Ctrl+Del, "Убрать"
    QAction *acFind;        // F3
    QAction *acFindFocus;   // Ctrl+F3
    QAction *acVidChange;   // F12, "Вид"
    QAction *acTab;         // Shift+Enter
    QAction *acF5;
    QAction *acF6;
    QAction *acF7;
    QAction *acF8;
    QAction *acDifferences;     // F9, "Различия": marks the values that differ
    QAction *acOnlyDifferences; // Shift+F9, "Только различия": hides the rows that agree
    QAction *acOrderByRow; // F11, "Упорядочить": the chosen phones by the current row
    QAction *acClearComparison; // Ctrl+Shift+Del, "Очистить сравнение", asked first
    QAction *acChart;           // Ctrl+G, "График": the chart pane under the table

    QTabWidget *PageControl1;
    QWidget *TabSheet1; // "Список"
    QWidget *TabSheet2; // "Фильтр"
    QWidget *TabSheet3; // "Поля"

    QComboBox *cbFind; // the search history; edFind covers all of it but its drop-down button
    QLineEdit *edFind;
    TStringGrid *sgList; // the model list: row numbers in column 0, model names in column 1

    QCheckBox *CheckBox2; // the phone filter switch
    TCheckListBox *clb2;  // the filter's fields; each owns a value list shown in Panel9
    QWidget *Panel9;
    RangeStrip *RangeStrip1; // the "от"/"до" range of the field selected in clb2, in Panel9

    QComboBox *ComboBox1;  // the field sets
    QCheckBox *CheckBox1;  // never shown: ticked when only the ticked fields of clb1 are shown
    TCheckListBox *clb1;   // the fields of the comparison table
    QPlainTextEdit *Memo2; // never shown

    TStringGrid *sgPhone;    // the comparison table
    TStringGrid *sgPhoneVid; // the photo view, nine photos to a row

    QLabel *Image2; // the "yes" mark, never shown by itself
    QLabel *Image3; // the "no" mark, never shown by itself

    // The search text of the previous search.
    QByteArray LastFindText;
    // True until the first build of the model list has filled the field lists.
    bool FieldListsPending = true;
    // Cleared while a selection is copied from one of the two grids to the other.
    bool PhotoViewDrivesList = true;
    bool ListDrivesPhotoView = true;
    // The table cell whose text is the table's hint.
    int HintRow = 0;
    int HintCol = 0;

    // Fills the model list with the phones that pass the filter, sorted by name and numbered,
    // and the photo view from it.
    void RebuildModelList();
    bool PhonePassesFilter(const TPhone &phone) const;

    // Writes the phone named `name` into column 1 of grid when replace is true, else into a new
    // last column: its model name in row 0 and its value for each field named in column 0. A
    // name that no phone has changes nothing.
    void PutPhoneColumn(const QByteArray &name, TStringGrid &grid, bool replace) override;
    // The model names of columns 2 onward, each but the last followed by one CR.
    QByteArray ChosenModelsText() const override;
    // Appends one column for every line of text (lines end at CR, LF or CR LF).
    void AddChosenModels(const QByteArray &text) override;
    // Rebuilds the rows from the shown fields and writes every column again.
    void RebuildTable();
    void RebuildPhotoView();
    // Whether a photo in view of the table or the photo view waits for its decoding to be drawn;
    // it appears by itself once it is decoded.
    bool PhotosPending() const;

    // Fills the field-set box: "Все поля", one entry per "*.txt" file of folder, "Сохранить
    // как...".
    void FillFieldSetBox(const QString &folder);
    // Ticks exactly the fields that the field-set file fileName (of the folder "config") names.
    void ApplyFieldSet(const QByteArray &fileName);

    // The value list of field `index` of clb2, made on the first call; null for none.
    TCheckListBox *ValueList(int index);

    void RestoreLayout() override;
    void SaveLayout() override;

    // How the table and the photo view are drawn, with the differences between the compared
    // phones that acDifferences marks.
    const ComparisonDrawing &Drawing() const { return *m_drawing; }

    // What printing sees of the window (PrintableList.h).
    TStringGrid &ComparisonTable() override;
    int ListedRowCount() const override;
    QByteArray ListedModel(int index) const override;
    QWidget &Window() override;
    void AddLeadingButtons(const QList<QAction *> &actions) override;
    TWindowHost &Host() const override;

Q_SIGNALS:
    // A context menu of one of the grids is filled and about to open.
    void contextMenuOpening(QMenu *menu);

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CreateActions();
    void CreateToolBar();
    QWidget *CreateListPage();
    QWidget *CreateFilterPage();
    QWidget *CreateFieldPage();
    QWidget *CreateTableSide();
    void ConnectHandlers();
    void FormCreate();
    // PutPhoneColumn without showing the differences; false when it changed nothing.
    bool FillPhoneColumn(const QByteArray &name, TStringGrid &grid, bool replace);
    // The chosen models as a list, and the columns made to hold these phones (unrecorded).
    QList<QByteArray> ChosenModels() const;
    void SetChosenModels(const QList<QByteArray> &models);
    // Hides the rows where the compared phones agree while acOnlyDifferences is on and two or
    // more phones are compared, and shows every other row. Runs after every change of the table.
    void ShowDifferences();
    // The rows the chart pane charts: those of the table's selection, the photo row and the
    // rows hidden by the differences left out (the current row is charted even when hidden).
    QList<int> ChartedRows() const;
    // Redraws the chart pane from the table once the events in hand are done, while it is shown:
    // a change of the table, its selection or the differences view calls it.
    void ScheduleChart();
    // Whether the model is one of the chosen models (columns 2 onward), which the model list and
    // the photo view mark.
    bool IsCompared(const QByteArray &model) const;

    // Handlers.
    void acAddPhoneExecute();
    void acRemovePhoneExecute();
    void acFindExecute();
    void acFindFocusExecute();
    void acVidChangeExecute();
    void acTabExecute();
    void acF5Execute();
    void acF6Execute();
    void acF7Execute();
    void acF8Execute();
    void edFindEnter();
    // True when the key was the search box's own (Enter runs the search).
    bool edFindKeyDown(const QKeyEvent &event);
    void cbFindClick();
    void sgListSelectCell(int col, int row, bool &canSelect);
    void sgListDblClick();
    void sgPhoneDrawCell(QPainter &painter, int col, int row, const QRect &rect,
                         TStringGrid::CellState state);
    void sgPhoneMouseMove(const QPoint &pos);
    void sgPhoneKeyPress(QChar &key);
    void sgPhoneVidDrawCell(QPainter &painter, int col, int row, const QRect &rect);
    void sgPhoneVidSelectCell(int col, int row, bool &canSelect);
    void sgPhoneVidDblClick();
    void clb1ClickCheck();
    void ComboBox1Change();
    void ComboBox1Typed();
    void CheckBox2Click();
    void clb2ClickCheck();
    void clb2Click();
    void RangeStrip1Change(int index);

    // Model list.
    QString AppDir() const;
    const std::vector<std::unique_ptr<TPhone>> &Phones() const;
    std::unique_ptr<TMemIniFile> OpenFieldCatalogue() const;
    void LoadFieldLists(TMemIniFile &fieldCatalogue, bool developerBuild);
    void ShowCurrentModel();
    void ShowListPage();

    // Table.
    // The photo-view cell that keeps list row listRow; none when no cell does.
    TStringGrid::Coord PhotoViewCellOf(int listRow) const;
    QString CellTextShown(int col, int row) const;
    QString TableCopyText() const;
    QString PhotoViewCopyText() const;
    void CreateDifferenceActions();
    void CreateComparisonActions();
    // Runs change and, when it changed the chosen phones, records it on UndoStack as what.
    void ChangeComparison(const QString &what, const std::function<void()> &change);
    void acOrderByRowExecute();
    void acClearComparisonExecute();
    void CreateContextMenus();
    void FillContextMenu(QMenu &menu, TStringGrid &grid);
    // The text a screen reader reads of a photo-view cell, a compared model's mark in words.
    QString PhotoViewCellText(int col, int row) const;
    void ShowComparedMarks();
    void CreateChartAction();
    QWidget *CreateChartSide(QWidget *table);
    void acChartExecute();
    std::vector<ChartRow> CurrentChartRows() const;
    void UpdateChart();
    void SaveChartLayout(TIniFile &file) const;
    void RestoreChartLayout(const TIniFile &file);
    void acDifferencesExecute();
    void FocusTableSide();
    bool IsWindowShortcut(const QKeyEvent &event) const;

    // Fields and filter.
    FieldList CurrentFieldLists() const;
    // The values of field `index` of clb2, whether or not its list was made.
    QList<QByteArray> ValueTexts(int index) const;
    void SetFieldLists(const FieldList &fields);
    void AddFieldList(const FieldEntry &field);
    PhoneFilter CurrentFilter() const;
    void SaveFieldSet(const QByteArray &name);

    std::unique_ptr<PhoneIndex> m_phoneIndex;
    std::unique_ptr<OrderToggle> m_orderToggle;
    std::unique_ptr<ModelList> m_modelList;
    std::unique_ptr<ComparisonDrawing> m_drawing;
    ComparisonChart *m_chart = nullptr;
    QTimer *m_chartTimer = nullptr;
    // The value list of each field of clb2, null until ValueList makes it; the values of a list
    // not yet made.
    std::vector<TCheckListBox *> m_valueLists;
    std::vector<QList<QByteArray>> m_pendingValues;
};
