#pragma once

// The base of every window the main window holds: the same frame (tool bar, status bar with three
// panels, an empty image), closing destroys the window, and the layout a window records in the
// window-layout file and restores from it at the next start.
//
// A derived window builds its content into ClientArea() from its constructor and adds its
// actions to itself (QWidget::addAction, see app/Actions.h). It is opened as a child window of
// the frame with
//
//     auto *window = TMDIChild::Create<TfmList>(host);
//
// A window reaches the main window only through TWindowHost.

#include "app/WindowHost.h"

#include <QByteArray>
#include <QWidget>

class QLabel;
class QMdiSubWindow;
class QStatusBar;
class QToolBar;
class QUndoStack;
class TIniFile;

class TMDIChild : public QWidget {
    Q_OBJECT
public:
    static constexpr quint16 ListWindowType = 1;
    static constexpr int StatusPanelCount = 3;

    // Builds the base form, owned by the host's window; not yet a child window of its frame.
    explicit TMDIChild(TWindowHost &owner);
    ~TMDIChild() override;

    // A new Window as a child window of the owner's frame, placed by the frame and shown.
    template <class Window, class... Args> static Window *Create(TWindowHost &owner, Args &&...args)
    {
        auto *window = new Window(owner, std::forward<Args>(args)...);
        window->ShowInFrame();
        return window;
    }

    // 1 for a phone list window, 0 for every other window; only phone list windows are recorded.
    quint16 WindowType = 0;
    // "окна_" and a number: the window's section in the layout file; empty until restored or saved.
    QByteArray LayoutSection;
    // The changes the window's user can undo, owned by the window; the frame's Правка menu
    // offers the active window's. Null for a window without any.
    QUndoStack *UndoStack = nullptr;

    // Reads the window's bounds, caption and state from LayoutSection of the layout file.
    virtual void RestoreLayout();
    // Takes the next window section of the layout file and writes the window's layout there.
    virtual void SaveLayout();

    TWindowHost &Owner() const { return m_owner; }
    // The frame's window around this one; null while the window is not a child window.
    QMdiSubWindow *SubWindow() const;
    // Closes the window, which destroys it.
    void Close();

    // Where a derived window puts its content, between the tool bar and the status bar.
    QWidget *ClientArea() const { return m_clientArea; }
    QLabel *StatusPanel(int index) const;

    QToolBar *ToolBar1;
    QStatusBar *StatusBar1;
    QLabel *Image1;

protected:
    // Runs once the window stands in the frame and is shown, before any layout is restored: the
    // place for a window to take a position of its own (a frame window's bounds are those of
    // SubWindow()).
    virtual void FormShow() {}
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowInFrame();
    TIniFile &LayoutFile() const;

    TWindowHost &m_owner;
    QWidget *m_clientArea;
};
