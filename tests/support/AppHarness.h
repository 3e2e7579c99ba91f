#pragma once

// A program folder of its own with the main window and the data module over it, as the start-up
// builds them, for the tests of the application shell.

#include "app/MAIN.h"
#include "app/base/CHILDWIN.h"
#include "catalogue/datamodule/udmData.h"

#include <QTemporaryDir>
#include <memory>

class AppProgram {
public:
    explicit AppProgram(const QString &executableName = QStringLiteral("kantelion"));
    ~AppProgram();

    QString path(const QString &name) const { return folder.filePath(name); }

    // A new main window and data module over the same folder, as the next start makes them.
    void restart();

    // Writes config_all.ini from a UTF-8 text, as 1251 bytes.
    void writeLayout(const char *utf8) const;

    // Shows the main window as the message loop does at start-up (which runs the restore pass).
    void start();

    // Closes the main window as the user does (which runs the save pass).
    void close();

    template <class Window> QList<Window *> windows() const
    {
        QList<Window *> found;
        for (TMDIChild *child : form->MDIChildren()) {
            if (auto *window = qobject_cast<Window *>(child))
                found.append(window);
        }
        return found;
    }

    void closeChild(TMDIChild *child) const;

    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TdmData> data;
};
