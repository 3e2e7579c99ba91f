#pragma once

// The help window: the list of the program's keys. At most one exists (fmHelp).

#include "app/CHILDWIN.h"

#include <QStringList>

class QTextEdit;

class TfmHelp : public TMDIChild {
    Q_OBJECT
public:
    explicit TfmHelp(TWindowHost &owner);
    // Clears fmHelp, so that the next F1 opens a new help window.
    ~TfmHelp() override;

    // The help text, line by line.
    static QStringList HelpLines();

    QTextEdit *RichEdit1;

protected:
    void changeEvent(QEvent *event) override;

private:
    void ShowHelpText();
    void LineUpDescriptions();
};

// The open help window, or null.
extern TfmHelp *fmHelp;
