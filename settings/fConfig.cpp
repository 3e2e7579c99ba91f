#include "settings/fConfig.h"

TfmConfig::TfmConfig(TMainForm &owner)
    : TMDIChild(owner)
{
    setObjectName(QStringLiteral("fmConfig"));
    setWindowTitle(QStringLiteral("Настройки"));
}
