#pragma once

// The phone list window, the program's working window.

#include "app/CHILDWIN.h"

class TfmList : public TMDIChild {
    Q_OBJECT
public:
    explicit TfmList(TMainForm &owner);
};
