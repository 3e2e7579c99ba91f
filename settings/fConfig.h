#pragma once

// The settings window: editors for the files kept beside the program.

#include "app/CHILDWIN.h"

class TfmConfig : public TMDIChild {
    Q_OBJECT
public:
    explicit TfmConfig(TMainForm &owner);
};
