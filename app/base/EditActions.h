#pragma once

// The standard edit actions: cut, copy and paste act on the edit field that has the keyboard
// focus (a one-line edit, a memo or a rich edit, a spin edit's field) and are enabled only while
// they can act there. A string grid with a copy handler counts as a field that can only be
// copied from: copy puts the handler's text on the clipboard.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <vector>

class QAction;
class QWidget;

class TEditActions : public QObject {
    Q_OBJECT
public:
    TEditActions(QAction *cut, QAction *copy, QAction *paste, QObject *parent);

    void UpdateState();

private:
    void FollowFocus(QWidget *now);
    void Cut();
    void Copy();
    void Paste();

    QAction *m_cut;
    QAction *m_copy;
    QAction *m_paste;
    QPointer<QWidget> m_editor;
    std::vector<QMetaObject::Connection> m_editorConnections;
};
