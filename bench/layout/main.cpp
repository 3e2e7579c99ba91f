// The start-up with many windows in the window-layout file: the time from showing the main window
// to the end of its restore pass, and the memory the process holds then. Each window compares
// three phones of a generated catalogue.
//
//   bench/layout/bench_layout [--windows W --phones N --params P]

#include "app/MAIN.h"
#include "catalogue/datamodule/udmData.h"
#include "tests/support/SeamDoubles.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// W list windows, each with three chosen phones.
QByteArray layoutOf(int windows, const GeneratedCatalogue &catalogue)
{
    // Literals with Cyrillic letters go through text::cp and the plain ASCII ones are appended as
    // they are, so the whole file is in one byte encoding.
    QByteArray text = text::cp("[окна]\r\nкол-во=") + QByteArray::number(windows) + "\r\n";
    // The index wraps around, so there may be more windows than phones; the catalogue needs at
    // least one phone. With 200 phones, window 100 and c = 4 give 304, which is phone 104.
    const auto model = [&catalogue](size_t index) {
        return catalogue.phones[index % catalogue.phones.size()].modelName;
    };
    for (int n = 1; n <= windows; ++n) {
        text += text::cp("[окна_") + QByteArray::number(n) + text::cp("]\r\nтип=1\r\n");
        // The positions step by 10 and start over every 20 windows: window 19 is at 190, window 20
        // back at 0.
        text += text::cp("верх=") + QByteArray::number(n % 20 * 10) + text::cp("\r\nлево=") +
                QByteArray::number(n % 20 * 10) + text::cp("\r\nвысота=400\r\nширина=600\r\n");
        text += "caption=" + text::cp("Список ") + QByteArray::number(n) + "\r\nwinstate=1\r\n";
        // The count of 4 covers phones_1 and the three chosen phones, phones_2 to phones_4.
        // Multiplying by 3 gives neighbouring windows separate trios: 5, 6, 7 for window 1 and 8,
        // 9, 10 for window 2.
        text += "phones_count=4\r\nphones_1=" + model(size_t(n)) + "\r\n";
        for (int c = 2; c <= 4; ++c)
            text +=
                "phones_" + QByteArray::number(c) + '=' + model(size_t(n) * 3 + size_t(c)) + "\r\n";
    }
    return text;
}

long peakMegabytes()
{
    // Linux reports ru_maxrss in kilobytes. It is the highest value since the process began, so
    // making the catalogue counts too, not just the windows.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"windows"_s, u"list windows in the layout file"_s, u"W"_s});
    parser.addOption({u"phones"_s, u"phones in the catalogue"_s, u"N"_s});
    parser.addOption({u"params"_s, u"characteristics per phone"_s, u"P"_s});
    parser.addOption({u"photo-bytes"_s, u"size of each photo"_s, u"B"_s});
    parser.addOption({u"price-lines"_s, u"lines of the price list"_s, u"L"_s});
    parser.process(application);
    try {
        const int windows = countOption(parser, u"windows"_s, 100);
        const GeneratedCatalogue catalogue =
            makeSyntheticCatalogue(syntheticOptionsFrom(parser, {200, 60, 8000, -1}));
        // Declared before the form and the data module, so the folder is removed after both are
        // destroyed, also when an AppError ends the block early.
        QTemporaryDir folder;
        const QString appDir = folder.path() + u'/';
        writeCatalogue(catalogueFiles(catalogue), appDir, ExistingFiles::Replace);
        QFile layout(appDir + u"config_all.ini"_s);
        if (!layout.open(QIODevice::WriteOnly) || layout.write(layoutOf(windows, catalogue)) < 0)
            throw AppError(u"cannot write the layout file"_s);
        // Closing flushes what QFile still buffers, so the file is complete on disk before the
        // main form is made.
        layout.close();

        // The restore pass's notices are recorded, not shown: a message box would wait.
        seams::ScriptedDialogs notices;
        // The form comes first because the data module takes its folder from it. dmData is then
        // set before DataModuleCreate runs, so code reached from there can already use the global
        // pointer.
        TMainForm form(appDir + u"kantelion"_s);
        TdmData data(form.AppDir(), false);
        dmData = &data;
        data.DataModuleCreate();
        form.resize(1280, 1024);

        QElapsedTimer timer;
        // Generating the catalogue, constructing the form and DataModuleCreate all lie before this
        // point and are not in the time.
        timer.start();
        form.showMaximized();
        // Showing the window leaves events queued; they are handled here, inside the measured
        // time.
        QCoreApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The number of open windows stands beside the number asked for, so a time reached by
        // restoring fewer of them can be recognised.
        std::printf("windows in the file %d: %d open, to the main window %.1f ms, peak %ld MB, "
                    "%d notice(s)\n",
                    windows, form.MDIChildCount(), ms, peakMegabytes(),
                    int(notices.information.size()));
        // The form closes while dmData still points to a live object. The pointer is cleared
        // afterwards because data is a local that ends with this block.
        form.close();
        dmData = nullptr;
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_layout: %s\n", error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
