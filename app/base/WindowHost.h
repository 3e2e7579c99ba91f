#pragma once

// What a child window needs of the main window that holds it. The windows stand on this and on
// TMDIChild only; the main window implements it and is the one place that knows the concrete
// windows and creates them, and the one that knows where the program's data module is.

#include <QString>

class QMdiArea;
class QMdiSubWindow;
class TIniFile;
class TdmData;
class TOpenDialog;
class TSaveDialog;

class TWindowHost {
public:
    // The executable's folder, ending with a separator; every file name is built from it.
    virtual QString AppDir() const = 0;
    virtual bool DeveloperMode() const = 0;
    // The data module of the running program, with the catalogue every window reads; null
    // before it is created.
    virtual TdmData *DataModule() const = 0;
    // The frame the child windows stand in; its top-level window owns them.
    virtual QMdiArea *MdiArea() const = 0;
    // The open window-layout file; raises when it is not open.
    virtual TIniFile &LayoutFile() const = 0;
    // The program's open and save dialogs: they keep their file names for the whole run.
    virtual TOpenDialog &OpenDialog() = 0;
    virtual TSaveDialog &SaveDialog() = 0;
    // Takes a new child window into the frame (TMDIChild::Create does this).
    virtual void AddMDIChild(QMdiSubWindow *frame) = 0;

protected:
    ~TWindowHost() = default;
};
