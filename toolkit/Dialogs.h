#pragma once

// File dialogs as components: they keep their settings and the last chosen file name between
// showings, and show themselves through the dialogs seam (Seams.h).

#include "toolkit/Seams.h"

#include <QString>

class QWidget;

class TFileDialog {
public:
    QString Title;
    // Entries as "description|patterns|description|patterns", patterns separated by ";".
    QString Filter;
    int FilterIndex = 0; // 0-based entry of Filter chosen when the dialog opens
    QString InitialDir;
    QString FileName; // the preset name before, the chosen file's full name after Execute

    // Shows the dialog; true and FileName set when the user chose a file.
    bool Execute(QWidget *parent = nullptr);

    seams::FileDialogRequest request() const;

protected:
    explicit TFileDialog(bool saving)
        : m_saving(saving)
    {}

private:
    bool m_saving;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog()
        : TFileDialog(false)
    {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog()
        : TFileDialog(true)
    {}
};

namespace seams {
// "description|patterns|…" as filter entries; a description without patterns is dropped.
QList<FileFilter> parseFilter(const QString &filter);
} // namespace seams
