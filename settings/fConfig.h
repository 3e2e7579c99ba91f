#pragma once

// The settings window: editors for the files kept beside the program, on five pages.
//
//   "Общие"                  [Config] and [Files] of parser_2.ini
//   "Список известных полей" the known fields, [Pole] of parser_2.ini
//   "Наборы полей"           Tab files of the user's choice, section [Tab]
//   "TabSheet4"              file tools: find files, replace a text in the files found
//   "TabSheet5"              the print replacement list, [ALL] of config_pole.ini
//
// Every page loads and saves only on its own buttons; closing the window drops unsaved edits.
// Opened from the main window (Ctrl+T) with TMDIChild::Create<TfmConfig>(*MainForm).

#include "app/base/CHILDWIN.h"
#include "settings/Controls.h"

#include <QByteArray>
#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TIniFile;
class TStringGrid;

class TfmConfig : public TMDIChild {
    Q_OBJECT
public:
    explicit TfmConfig(TWindowHost &owner);

    // Into the grid: SpinEdit2 and sg1; into the choice list: the items of ComboBox1.
    enum class KnownFieldsTarget { Grid, ChoiceList };

    void LoadParserSettings(const QString &FileName);
    void SaveParserSettings(const QString &FileName);
    void LoadKnownFields(const QString &FileName, KnownFieldsTarget target);
    void SaveKnownFields(const QString &FileName);
    void LoadTabFile(const QString &FileName);
    void SaveTabFile(const QString &FileName);
    // Adds a line to Memo1 for every entry below Folder whose name matches Mask.
    void FindFiles(const QString &Folder, const QString &Mask);
    // Replaces Searched by Replacement in the file, keeping its previous content as FileName +
    // ".tmp" when no such file exists yet.
    void ReplaceInFile(const QString &FileName, const QByteArray &Searched,
                       const QByteArray &Replacement);

    // The path of a file in the program's folder.
    QString AppFile(const QString &name) const;
    // What column 5 of sg2 shows for an entry row: the text part of the choice-list item that
    // column 3 names ("--" for "--||--", empty for a number that names no item).
    QString KnownFieldText(int row) const;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QWidget *TabSheet3;
    QWidget *TabSheet4;
    QWidget *TabSheet5;

    QAction *acRefresh_1;
    QAction *acSave_1;
    QAction *acRefresh_2;
    QAction *acSave_2;
    QAction *acRefresh_3;
    QAction *acSave_3;
    QAction *acopen_3;

    // "Общие"
    QFrame *Panel1;
    QPushButton *Button1;
    QPushButton *Button2;
    TRadioGroup *RadioGroup1;
    QGroupBox *GroupBox2;
    TSpinEdit *SpinEdit1;

    // "Список известных полей"
    QFrame *Panel9;
    QFrame *Panel10;
    QLabel *Label1;
    TSpinEdit *SpinEdit2;
    QPushButton *Button6;
    QPushButton *Button7;
    TStringGrid *sg1;

    // "Наборы полей"
    QFrame *Panel8;
    QLabel *Label2;
    TSpinEdit *SpinEdit3;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;
    TStringGrid *sg2;
    QComboBox *ComboBox1;

    // "TabSheet4"
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *Button10;
    QPushButton *Button9;
    QPlainTextEdit *Memo1;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QPushButton *Button8;

    // "TabSheet5"
    QFrame *Panel2;
    TStringGrid *vle1;
    QPushButton *Button11;
    QPushButton *Button12;
    QPushButton *Button13;
    QPushButton *Button14;

    void acRefresh_1Execute();
    void acSave_1Execute();
    void acRefresh_2Execute();
    void acSave_2Execute();
    void SpinEdit2Change();
    void acopen_3Execute();
    void acRefresh_3Execute();
    void acSave_3Execute();
    void SpinEdit3Change();
    void sg2SelectCell(int ACol, int ARow, bool &CanSelect);
    void sg2SetEditText(int ACol, int ARow, const QByteArray &Value);
    void sg2DrawCell(QPainter &painter, int ACol, int ARow, const QRect &Rect);
    void ComboBox1Change();
    void Button10Click();
    void Button9Click();
    void Button8Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void Button14Click();

private:
    void CreateActions();
    void CreateGeneralPage();
    void CreateKnownFieldsPage();
    void CreateTabFilePage();
    void CreateFileToolsPage();
    void CreateReplacementListPage();
    void ConnectHandlers();
    void FormCreate();

    void FillChoiceList(const TIniFile &file, int count);
    void FillKnownFieldsGrid(const TIniFile &file, int stated, int count);
    // The choice-list item named by the text of cell (3, row); 0 when it is no whole number.
    int KnownFieldIndex(int row) const;
    void SwapReplacementRows(int row, int other);

    TKeptRows m_sg1Rows;
    TKeptRows m_sg2Rows;
};

// S followed by 65 spaces, of which the first Width characters are taken.
QByteArray PadToWidth(const QByteArray &S, int Width);

// Empties every cell of the grid outside row 0 and column 0.
void ClearGrid(TStringGrid &Grid);
