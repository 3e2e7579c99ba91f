#pragma once

// The standard dialogs and buttons that Qt draws itself ("Cancel", the file dialog's "Look in")
// speak the program's Russian: Qt's own translations, from the folder where Qt keeps them.

class QCoreApplication;

namespace translations {

// Loads Qt's Russian translations into the application; false when they are not installed (the
// standard texts then stay English).
bool installQtRussian(QCoreApplication &application);

} // namespace translations
