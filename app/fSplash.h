#pragma once

// The splash window, shown while the program starts and loads its catalogue.

#include <QWidget>

class QLabel;

class TfmSplash : public QWidget {
    Q_OBJECT
public:
    TfmSplash();

    // Shows the window and has it painted now, before the start-up goes on.
    void ShowAtOnce();

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label6;
};

// The splash window while it exists; the main window frees it when it is first shown.
extern TfmSplash *fmSplash;
