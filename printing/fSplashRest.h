#pragma once

// The progress window of printing the whole list: a small tool window above the main window,
// centred on the main window, with the model being added (pb1) and the joining of the prepared
// sheets (pb2). It is a child window of the program only by its base: it never stands in the
// frame and takes no part in the layout passes.

#include "app/CHILDWIN.h"

class QProgressBar;

class TfmSplashRest : public TMDIChild {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 343;
    static constexpr int ClientHeight = 103;

    explicit TfmSplashRest(TWindowHost &owner);

    QProgressBar *pb1;
    QProgressBar *pb2;

    // Shows the window where it belongs and has it painted at once.
    void ShowPainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CentreOnOwner();
    QRect CaptionRect() const;
};
