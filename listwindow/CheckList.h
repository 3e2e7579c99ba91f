#pragma once

// A check list: a list of Windows-1251 texts, each with a tick box. clickCheck reports the
// user's ticks only (a click on the box or the space bar); ticks set by the program are silent.

#include <QByteArray>
#include <QListWidget>

class TCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TCheckListBox(QWidget *parent = nullptr);

    // Appends an item, not ticked.
    void addText(const QByteArray &text);
    QByteArray text(int index) const;
    // The first item equal to text with letter case ignored for every letter; -1 for none.
    int indexOf(const QByteArray &text) const;

    bool checked(int index) const;
    void setChecked(int index, bool on);
    void uncheckAll();
    QList<QByteArray> checkedTexts() const;

Q_SIGNALS:
    void clickCheck(int index);

private:
    bool m_settingByProgram = false;
};
