// kantelion-print: the program's print actions from the command line.
//
//   kantelion-print APPDIR OUT.pdf --all           every model of the model list
//   kantelion-print APPDIR OUT.pdf --chosen FILE   the models named one per line in FILE (UTF-8)
//
// Runs the print actions on an offscreen phone list window over APPDIR's catalogue, with the
// field choice a new list window has, and writes the joined document as the preview's PDF save
// does. On success prints "sheets: S, pages: P" and exits 0; otherwise a message on standard
// error, a non-zero exit code and nothing written at OUT. An OUT that names a file the program
// reads (the catalogue, its side files, the scratch photos, FILE, the tool itself) is refused,
// and so is a folder without a catalogue. An APPDIR the tool cannot write still prints: the
// loader's scratch file that cannot be made is reported on standard error.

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
#include <dirent.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <utility>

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
    if (arguments.at(1).isEmpty()) {
        error = QStringLiteral("the program folder is empty: give APPDIR");
        return std::nullopt;
    }
    Request request{QDir::fromNativeSeparators(arguments.at(1)), arguments.at(2), std::nullopt};
    if (!request.appDir.endsWith(u'/'))
        request.appDir += u'/';
    if (chosen)
        request.chosenFile = arguments.at(4);
    return request;
}

using FileIdentity = std::pair<dev_t, ino_t>;

// The file a name stands for, links followed; none when nothing is there.
std::optional<FileIdentity> identityOf(const QByteArray &path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// Where a name would be, for a name that may not exist yet: its folder, links resolved, and its
// own name.
QString placeOf(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

bool isTextFileName(QByteArrayView name)
{
    return name.size() >= 4 && name.last(4).compare(".txt", Qt::CaseInsensitive) == 0;
}

// The output named as a file that the print reads or writes beside itself would destroy it: the
// catalogue, the side files of the program's folder, the scratch photos, the list of models or
// the program itself. Compared by the file itself where the output exists (a link or a second
// name of the same file is the same file) and by place where it does not yet.
class ProgramFiles {
public:
    explicit ProgramFiles(const Request &request)
        : m_out(QFile::encodeName(request.out))
        , m_outIdentity(identityOf(m_out))
        , m_outPlace(placeOf(request.out))
    {
        const QString &app = request.appDir;
        for (const char *name :
             {"Price.csv", "config_all.ini", "config_all.ini.lock", "filter_pole_list.ini",
              "config_pole.ini", "parser_2.ini", "temp.jpg", "temp.bmp", "data/temp.jpg"})
            check(app + QString::fromLatin1(name));
        check(QCoreApplication::applicationFilePath());
        if (request.chosenFile)
            check(*request.chosenFile);
        checkTextFiles(app + QStringLiteral("data"));
        checkTextFiles(app + QStringLiteral("config"));
    }

    // The program's file that the output names; empty when it names none.
    const QString &named() const { return m_named; }

private:
    void check(const QString &path)
    {
        if (!m_named.isEmpty())
            return;
        const std::optional<FileIdentity> identity = identityOf(QFile::encodeName(path));
        if ((m_outIdentity && identity == m_outIdentity) || placeOf(path) == m_outPlace)
            m_named = path;
    }

    // Every ".txt" entry of the folder is read (the data files, the field sets); so would be a
    // new one.
    void checkTextFiles(const QString &folder)
    {
        if (!m_named.isEmpty())
            return;
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && QFileInfo(m_outPlace).path() == canonical &&
            isTextFileName(QFile::encodeName(QFileInfo(m_outPlace).fileName()))) {
            m_named = m_outPlace;
            return;
        }
        if (!m_outIdentity)
            return;
        DIR *dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir)
            return;
        while (const dirent *entry = ::readdir(dir)) {
            struct stat info {};
            if (isTextFileName(entry->d_name) &&
                ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 &&
                FileIdentity{info.st_dev, info.st_ino} == *m_outIdentity) {
                m_named = folder + u'/' + QFile::decodeName(entry->d_name);
                break;
            }
        }
        ::closedir(dir);
    }

    QByteArray m_out;
    std::optional<FileIdentity> m_outIdentity;
    QString m_outPlace;
    QString m_named;
};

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
    if (const QString named = ProgramFiles(request).named(); !named.isEmpty())
        return QStringLiteral("%1 would replace %2, which the program reads")
            .arg(request.out, named);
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
    if (data.Phones.empty())
        throw AppError(QStringLiteral("no catalogue in %1: its data folder holds no phone")
                           .arg(request.appDir));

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
    } catch (const std::bad_alloc &) {
        printError(outOfMemoryMessage());
    } catch (const std::exception &e) {
        printError(QString::fromLocal8Bit(e.what()));
    }
    return Failed;
}
