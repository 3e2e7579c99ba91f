#pragma once

// The main window: the frame that holds every other window of the program as a child window, its
// menu and actions, the program's folder AppDir and the open window-layout file.

#include "app/base/WindowHost.h"
#include "toolkit/Dialogs.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TEditActions;
class TIniFile;
class TMDIChild;
class TfmList;
class UndoMenu;

class TMainForm : public QMainWindow, public TWindowHost {
    Q_OBJECT
public:
    static constexpr int DeveloperTag = 100;
    // A copy of the executable under this name runs in developer mode.
    static const QString DeveloperFileName;

    // executablePath is the running program's file: its folder becomes AppDir, its name may switch
    // developer mode on. The main program passes QCoreApplication::applicationFilePath().
    explicit TMainForm(const QString &executablePath, QWidget *parent = nullptr);
    ~TMainForm() override;

    QString AppDir() const override { return m_appDir; }
    // DeveloperTag in developer mode, 0 otherwise.
    int Tag = 0;
    bool DeveloperMode() const override { return Tag == DeveloperTag; }
    // The program's data module, dmData.
    TdmData *DataModule() const override;

    // "config_all.ini" in AppDir, open from the first showing of the window until it closes.
    TIniFile &LayoutFile() const override;
    // How long the layout passes wait for another instance's pass over the same file.
    std::chrono::milliseconds LayoutLockWait;
    // The restore pass opens at most this many windows of the layout file; it says how many it
    // left closed.
    static constexpr int MaxRestoredWindows = 30;

    // Used by the settings window.
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;
    TOpenDialog &OpenDialog() override { return OpenDialog1; }
    TSaveDialog &SaveDialog() override { return SaveDialog1; }

    QMdiArea *MdiArea() const override { return m_mdiArea; }
    // The open child windows in the frame's order: those that have had the focus first, the most
    // recent one first, then those that never had it in the order of their creation.
    QList<TMDIChild *> MDIChildren() const;
    int MDIChildCount() const;

    QAction *FileExit1;
    QAction *EditCut1;
    QAction *EditCopy1;
    QAction *EditPaste1;
    QAction *WindowCascade1;
    QAction *WindowTileHorizontal1;
    QAction *WindowTileVertical1;
    QAction *WindowMinimizeAll1;
    QAction *HelpAbout1;
    QAction *acConfig;
    QAction *acListOpen;
    QAction *acHelp;
    QAction *acCreateNameCSV;
    QAction *SourceSite1;
    QMenu *Window1;
    QToolBar *ToolBar2;

    void FileExit1Execute();
    void HelpAbout1Execute();
    void acConfigExecute();
    void acListOpenExecute();
    void acHelpExecute();
    void acCreateNameCSVExecute();
    void SourceSite1Click();

    void AddMDIChild(QMdiSubWindow *frame) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate(const QString &executablePath);
    void FormShow();
    void FormClose();
    // The restore pass; what the user should hear of it goes to notices.
    void RestoreWindows(QStringList &notices);
    static QString KeptLayoutNotice();
    // Makes the window of the first section the active one, in front of the others, maximized
    // again when it was restored so.
    void BringForward(const QList<TfmList *> &restored, bool maximized);
    // Runs a layout pass and reports its error; false when it failed.
    bool RunLayoutPass(const std::function<void()> &pass);
    // Shows a layout pass's error, unless the same one was shown in this run.
    void ReportLayoutFailure(const QString &message);
    // A new phone list window in the frame, with its print actions.
    TfmList *NewListWindow();
    void SaveWindows();

    void CreateActions();
    void CreateMenu();
    void CreateToolBar();
    void ConnectHandlers();
    void UpdateWindowActions();
    void ListChildWindows();
    QList<QMdiSubWindow *> ArrangedFrames() const;
    void CascadeWindows();
    void TileWindows(Qt::Orientation orientation);
    void MinimizeAll();
    QList<QMdiSubWindow *> OpenFrames() const;

    QString m_appDir;
    QMdiArea *m_mdiArea;
    std::unique_ptr<TIniFile> m_layoutFile;
    std::unique_ptr<TEditActions> m_editActions;
    UndoMenu *m_undoMenu = nullptr; // owned by the window
    // Frame windows, held as widgets: one that is being destroyed is no frame window any more
    // and drops out of the lists.
    QList<QPointer<QWidget>> m_creationOrder;
    QList<QPointer<QWidget>> m_focusOrder;
    QList<QAction *> m_windowListItems;
    bool m_shown = false;
    // The layout file is left as it was at start: the catalogue did not load whole.
    bool m_keepLayout = false;
    // The layout pass's error the user has been shown in this run.
    QString m_layoutFailure;
};

// The main window of the running program; null while there is none.
extern TMainForm *MainForm;
