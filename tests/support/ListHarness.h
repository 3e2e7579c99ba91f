#pragma once

// A running program in a temporary folder for the list window's tests: a catalogue made in
// memory, the main window showing its list windows, and the seams replaced by doubles.

#include "app/MAIN.h"
#include "catalogue/datamodule/udmData.h"
#include "listwindow/flist.h"
#include "tests/support/SeamDoubles.h"

#include <QTemporaryDir>
#include <memory>

struct SamplePhone {
    QString name;
    QStringList lines; // the data file's own lines, "name=value"
    QByteArray photo;  // JPEG bytes, or none
};

class ListHarness {
public:
    explicit ListHarness(const QList<SamplePhone> &phones = {}, bool developerMode = false);
    ~ListHarness();

    QString appDir() const { return m_dir.path() + u'/'; }
    // Writes a file below the program's folder (its folders made as needed).
    void write(const QString &relativePath, const QByteArray &content) const;
    QByteArray read(const QString &relativePath) const;

    // Shows the main window, which reopens the windows of config_all.ini (or one new one), and
    // returns the active list window, its model list focused.
    TfmList &start();
    // A further list window, as "Добавить окно" opens it, active and focused.
    TfmList &openAnother();
    // Closes the main window: every list window saves its layout.
    void closeProgram();
    // Closes the main window and starts a new one on the same folder and catalogue.
    TfmList &restartProgram();

    // filter_pole_list.ini with these fields and values, in this order.
    void writeFieldCatalogue(const QList<std::pair<QString, QStringList>> &fields) const;

    TMainForm &mainForm() { return *m_main; }
    TdmData &data() { return *m_data; }

    seams::RecordedErrors errors;
    seams::ScriptedDialogs dialogs;

private:
    TfmList &activate(TfmList &window);
    void newMainForm();

    QTemporaryDir m_dir;
    std::unique_ptr<TdmData> m_data;
    std::unique_ptr<TMainForm> m_main;
};

// 1251 bytes of a UTF-8 literal, for comparisons with cell texts.
QByteArray cp(const char *utf8);
