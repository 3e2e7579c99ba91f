// Program start: the splash window, the main window, the about box, the data module loading the
// catalogue, then the message loop, which first shows the main window maximized.

#include "app/MAIN.h"
#include "app/ABOUT.h"
#include "app/Icons.h"
#include "app/fSplash.h"
#include "catalogue/datamodule/udmData.h"
#include "report/preview/Printing.h"
#include "toolkit/Guard.h"
#include "toolkit/Translations.h"

#include <memory>

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    translations::installQtRussian(application);
    QApplication::setWindowIcon(icons::Application());
    report::installPreviewWindow();

    fmSplash = new TfmSplash;
    fmSplash->ShowAtOnce();

    auto mainForm = std::make_unique<TMainForm>(QCoreApplication::applicationFilePath());
    const auto aboutBox = std::make_unique<TAboutBox>();
    AboutBox = aboutBox.get();

    const auto data = std::make_unique<TdmData>(mainForm->AppDir(), mainForm->DeveloperMode());
    dmData = data.get();
    guard::run([&data] { data->DataModuleCreate(); });

    mainForm->showMaximized();
    const int result = QApplication::exec();

    mainForm.reset();
    delete fmSplash;
    fmSplash = nullptr;
    AboutBox = nullptr;
    dmData = nullptr;
    return result;
}
