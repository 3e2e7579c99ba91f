#include "listwindow/flist.h"

TfmList::TfmList(TMainForm &owner)
    : TMDIChild(owner)
{
    setObjectName(QStringLiteral("fmList"));
    setWindowTitle(QStringLiteral("Список телефонов"));
    WindowType = ListWindowType;
}
