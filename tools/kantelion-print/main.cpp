// kantelion-print: the program's print actions from the command line.
//
//   kantelion-print APPDIR OUT.pdf --all           every model of the model list
//   kantelion-print APPDIR OUT.pdf --chosen FILE   the models named one per line in FILE (UTF-8)
//
// Runs the print actions on an offscreen phone list window over APPDIR's catalogue, with the
// field choice a new list window has, and writes the joined document as the preview's PDF save
// does. On success prints "sheets: S, pages: P" and exits 0; otherwise a message on standard
// error, a non-zero exit code and nothing written at OUT. An APPDIR the tool cannot write still
// prints: the loader's scratch file that cannot be made is reported on standard error.

#include "app/MAIN.h"
#include "catalogue/udmData.h"
#include "listwindow/flist.h"
#include "printing/PrintActions.h"
#include "report/PdfWriter.h"
#include "report/PreviewSeam.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"
#include "toolkit/Guard.h"
#include "toolkit/Seams.h"
#include "toolkit/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int BadArguments = 2;
constexpr int Failed = 1;

void printError(const QString &message)
{
    std::fprintf(stderr, "kantelion-print: %s\n", message.toUtf8().constData());
}

QString usage()
{
    return QStringLiteral("usage: kantelion-print APPDIR OUT.pdf (--all | --chosen FILE)");
}

struct Request {
    QString appDir;
    QString out;
    std::optional<QString> chosenFile; // none: every model of the list
};

std::optional<Request> parse(const QStringList &arguments, QString &error)
{
    const bool all = arguments.size() == 4 && arguments.at(3) == u"--all";
    const bool chosen = arguments.size() == 5 && arguments.at(3) == u"--chosen";
    if (!all && !chosen) {
        error = usage();
        return std::nullopt;
    }
    Request request{QDir::fromNativeSeparators(arguments.at(1)), arguments.at(2), std::nullopt};
    if (!request.appDir.endsWith(u'/'))
        request.appDir += u'/';
    if (chosen)
        request.chosenFile = arguments.at(4);
    return request;
}

// Why the request cannot be carried out before anything is loaded; empty when it can.
QString refusal(const Request &request)
{
    if (!QFileInfo(request.appDir).isDir())
        return QStringLiteral("no program folder %1").arg(request.appDir);
    const QFileInfo out(request.out);
    if (out.isDir())
        return QStringLiteral("%1 is a folder, not a file to write").arg(request.out);
    const QFileInfo folder(out.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("cannot write %1: its folder is missing or not writable")
            .arg(request.out);
    if (request.chosenFile && !QFileInfo(*request.chosenFile).isFile())
        return QStringLiteral("no list of models %1").arg(*request.chosenFile);
    return {};
}

// The chosen models as the comparison table takes them: 1251 names, one a line.
QByteArray chosenModels(const QString &fileName)
{
    const files::ReadResult read = files::readWholeFile(fileName);
    if (read.failure)
        throw AppError(QStringLiteral("cannot read %1: %2").arg(fileName, read.failure->reason));
    QByteArrayList names;
    for (const QString &line : QString::fromUtf8(read.content).split(u'\n')) {
        const QByteArray name = text::trimmed(text::fromScreen(line));
        if (!name.isEmpty())
            names.append(name);
    }
    return names.join('\r');
}

// Stands where the preview would while it lives: saves the joined document as PDF and notes what
// it held.
class PdfSave final : public report::PreviewSeam {
public:
    explicit PdfSave(QString fileName)
        : m_fileName(std::move(fileName))
        , m_previous(report::setPreviewSeam(this))
    {}
    ~PdfSave() override { report::setPreviewSeam(m_previous); }
    PdfSave(const PdfSave &) = delete;
    PdfSave &operator=(const PdfSave &) = delete;

    void showModal(report::PreparedDocument &document) override
    {
        report::writePdf(document, m_fileName);
        sheets = dmData->SheetCount;
        pages = document.pageCount();
        saved = true;
    }

    bool saved = false;
    int sheets = 0;
    int pages = 0;

private:
    QString m_fileName;
    report::PreviewSeam *m_previous;
};

// Errors that the program would show in a message box go to standard error while this lives.
class StandardError final : public seams::ErrorDisplay {
public:
    StandardError()
        : m_previous(seams::setErrorDisplay(this))
    {}
    ~StandardError() override { seams::setErrorDisplay(m_previous); }
    StandardError(const StandardError &) = delete;
    StandardError &operator=(const StandardError &) = delete;

    void showError(const QString &message) override
    {
        printError(message);
        failed = true;
    }
    bool failed = false;

private:
    seams::ErrorDisplay *m_previous;
};

int print(const Request &request)
{
    TMainForm mainForm(request.appDir + QStringLiteral("kantelion-print"));
    TdmData data(mainForm.AppDir(), false);
    dmData = &data;
    try {
        data.DataModuleCreate();
    } catch (const ScratchFileError &error) {
        // A folder the program cannot write (read-only media) still prints: the scratch file
        // serves no photo.
        printError(error.message());
    }

    StandardError errors;
    PdfSave save(request.out);

    TfmList *window = TMDIChild::Create<TfmList>(mainForm);
    if (errors.failed)
        return Failed;
    if (request.chosenFile) {
        window->AddChosenModels(chosenModels(*request.chosenFile));
        acPrintExecute(*window);
    } else {
        acPrintAllExecute(*window);
    }
    if (!save.saved) {
        printError(QStringLiteral("no phone to print"));
        return Failed;
    }
    std::printf("sheets: %d, pages: %d\n", save.sheets, save.pages);
    return 0;
}

// Qt's own notes (no runtime folder, what the offscreen platform cannot do) are not the tool's
// messages; its errors still are.
void keepQtNotesOut(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printError(message);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(keepQtNotesOut);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    QString error;
    const std::optional<Request> request = parse(QCoreApplication::arguments(), error);
    if (!request) {
        printError(error);
        return BadArguments;
    }
    if (const QString refused = refusal(*request); !refused.isEmpty()) {
        printError(refused);
        return BadArguments;
    }
    try {
        return print(*request);
    } catch (const AppError &e) {
        printError(e.message());
    } catch (const std::exception &e) {
        printError(QString::fromLocal8Bit(e.what()));
    }
    return Failed;
}
