// The settings window over a parser_2.ini with many known fields and parser-setting files,
// measured in the same run against floors of what it cannot avoid:
//   - opening the window (Ctrl+T), which loads [Config], [Files] and [Pole] into its pages,
//     against opening it over a file without entries, plus one plain pass that reads and splits
//     the file, plus putting the same texts into the same grid, list and radio group directly;
//   - saving the known fields, against reading the file once, building the same text from the
//     grid and writing it once.
// Both run at half, once, twice and four times the given size, to show how they grow.

#include "app/MAIN.h"
#include "bench/Measure.h"
#include "settings/Controls.h"
#include "settings/fConfig.h"
#include "toolkit/TStringGrid.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using benchtime::measure;
using benchtime::median;
using benchtime::Timing;

// How many entries a generated parser_2.ini has in [Pole] and in [Files].
struct Sizes {
    int fields = 0;
    int files = 0;
};

QByteArray fieldKey(int n)
{
    return text::cp("Поле_") + QByteArray::number(n);
}

QByteArray fieldText(int n)
{
    return text::cp("Характеристика номер ") + QByteArray::number(n);
}

// Entries are numbered from 1 in both sections: one file and one field give File_1=tab_1.txt, then
// Key_1 and Txt_1. [Pole] has to stay the last section, because plainSave keeps only what stands
// before it and writes the rest anew.
QByteArray parserFile(const Sizes &sizes)
{
    QByteArray file =
        "[Config]\r\nMaxD=4\r\n\r\n[Files]\r\nCount=" + QByteArray::number(sizes.files) +
        "\r\nDefault=1\r\n";
    for (int k = 1; k <= sizes.files; ++k)
        file += "File_" + QByteArray::number(k) + "=tab_" + QByteArray::number(k) + ".txt\r\n";
    file += "\r\n[Pole]\r\nCount=" + QByteArray::number(sizes.fields) + "\r\n";
    for (int n = 1; n <= sizes.fields; ++n) {
        const QByteArray suffix = QByteArray::number(n);
        file +=
            "Key_" + suffix + '=' + fieldKey(n) + "\r\nTxt_" + suffix + '=' + fieldText(n) + "\r\n";
    }
    return file;
}

// A short write counts as a failure too, so that no run goes on with a truncated file.
void writeFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw AppError(u"Cannot write "_s + name);
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Cannot read "_s + name);
    return file.readAll();
}

// A program folder with its main window; parser_2.ini holds the given content.
struct Program {
    // Declared before the main window and so destroyed after it: the folder still exists while the
    // window is torn down.
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> main;
    TfmConfig *window = nullptr;

    explicit Program(const QByteArray &parserContent)
    {
        // The file has to be in place before the main window is constructed over this folder.
        writeFile(parserPath(), parserContent);
        main = std::make_unique<TMainForm>(dir.filePath(u"kantelion"_s));
        main->resize(1280, 1024);
        main->show();
        // Handles the events of the first showing now, so that they do not fall into the first
        // measured opening.
        QApplication::processEvents();
    }

    QString parserPath() const { return dir.filePath(u"parser_2.ini"_s); }

    // May be called with no window open, as happens before the first run.
    void closeWindow()
    {
        if (window)
            window->Close();
        // Dropped before the deferred deletions run, because the pointer may dangle after them.
        window = nullptr;
        // No event loop is running between the runs, so objects waiting for deleteLater are
        // destroyed here by hand. Otherwise they could pile up or be destroyed during a later
        // measured step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Triggers the same action as the user and then looks for the window among the MDI children.
    // The check at the end tells something only if window was null before, so closeWindow has to
    // come first.
    void openWindow()
    {
        main->acConfig->trigger();
        const QList<TMDIChild *> children = main->MDIChildren();
        for (TMDIChild *child : children) {
            if (auto *config = qobject_cast<TfmConfig *>(child))
                window = config;
        }
        if (!window)
            throw AppError(u"The settings window did not open"_s);
    }
};

// The plainest reading of the file: split once into lines, each key line into a hash under its
// section.
QHash<QByteArray, QByteArray> plainParse(const QByteArray &content)
{
    // Keys join section and name: under [Pole], the line Key_7=x is stored as "Pole/Key_7". A
    // repeated key keeps its last value. The keys and values are copies, so the result may outlive
    // the content.
    QHash<QByteArray, QByteArray> values;
    QByteArray section;
    const QByteArrayView all(content);
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        // The last line may lack a line break; it then ends with the content.
        if (end < 0)
            end = all.size();
        // Trimming also takes off the carriage return, which would otherwise end up in each value.
        const QByteArrayView line = all.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.startsWith('[')) {
            // Drops the two brackets: "[Pole]" has six characters, and the four from position 1
            // remain.
            section = line.sliced(1, line.size() - 2).toByteArray();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Skips blank lines and lines without a name before the equals sign.
        if (eq > 0)
            values.insert(section + '/' + line.first(eq).toByteArray(),
                          line.sliced(eq + 1).toByteArray());
    }
    return values;
}

// The same texts into the same widgets, straight from the hash: the grid, the choice list and
// the radio group, each timed.
struct FillTimes {
    double gridMs = 0;
    double listMs = 0;
    double radioMs = 0;
};

// Puts the texts in without any reading or parsing of the file, so that the times are those of the
// widgets and the hash lookups. Each widget is timed on its own, with the timer restarted in
// between.
FillTimes fillDirectly(TfmConfig &window, const QHash<QByteArray, QByteArray> &values,
                       const Sizes &sizes)
{
    FillTimes times;
    QElapsedTimer timer;
    timer.start();
    // Row 0 is not filled here, so n fields need n + 1 rows and field n sits in row n.
    window.sg1->setRowCount(sizes.fields + 1);
    for (int n = 1; n <= sizes.fields; ++n) {
        const QByteArray suffix = QByteArray::number(n);
        window.sg1->setCell(1, n, suffix);
        window.sg1->setCell(2, n, values.value("Pole/Key_" + suffix));
        window.sg1->setCell(3, n, values.value("Pole/Txt_" + suffix));
    }
    times.gridMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    window.ComboBox1->clear();
    window.ComboBox1->addItem(u"--||--"_s);
    for (int n = 1; n <= sizes.fields; ++n) {
        const QByteArray suffix = QByteArray::number(n);
        // Field 7 becomes "7| Характеристика номер 7| Поле_7".
        window.ComboBox1->addItem(text::toScreen(suffix + "| " +
                                                 values.value("Pole/Txt_" + suffix) + "| " +
                                                 values.value("Pole/Key_" + suffix)));
    }
    times.listMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    window.RadioGroup1->ClearItems();
    // One entry precedes the files, so the group ends with one item more than there are files; the
    // choice list above likewise begins with an extra item.
    window.RadioGroup1->AddItem(text::cp("Выбор вручную"));
    for (int k = 1; k <= sizes.files; ++k)
        window.RadioGroup1->AddItem(values.value("Files/File_" + QByteArray::number(k)));
    times.radioMs = double(timer.nsecsElapsed()) / 1e6;
    return times;
}

// The file as the save leaves it, built once from the grid, and written once.
void plainSave(const QString &name, const TStringGrid &grid, int saved)
{
    // Reading the old file belongs to the floor, since the sections before [Pole] have to be
    // carried over.
    const QByteArray old = readFile(name);
    QByteArray content = old.left(old.indexOf("[Pole]"));
    content += "[Pole]\r\nCount=" + QByteArray::number(saved) + "\r\n";
    for (int row = 1; row <= saved; ++row) {
        const QByteArray suffix = grid.cell(1, row);
        content += "Key_" + suffix + '=' + grid.cell(2, row) + "\r\nTxt_" + suffix + '=' +
                   grid.cell(3, row) + "\r\n";
    }
    // Written beside the original under another name, so the parser file stays as it is and each
    // run starts from the same content. QSaveFile puts the file in place only on commit, which is
    // why commit is part of the check.
    QSaveFile file(name + u".plain"_s);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw AppError(u"Cannot write the plain copy"_s);
}

struct Figures {
    Timing open;
    double openFloorMs = 0;
    Timing save;
    double saveFloorMs = 0;
};

// A target of 0 means none at this size.
void report(const char *what, const Timing &time, double floorMs, double targetMs)
{
    // A floor of 0 prints a ratio of 0 instead of dividing by it.
    std::printf("  %-22s %8.2f ms (cpu %7.2f)   floor %7.2f ms   ratio %5.2f", what, time.ms,
                time.cpuMs, floorMs, floorMs > 0 ? time.ms / floorMs : 0.0);
    if (targetMs > 0)
        std::printf("   target %4.0f ms%s", targetMs, time.ms <= targetMs ? "" : "   OVER");
    std::printf("\n");
}

// Measures one size in a fixed order: the parts of the opening floor, the real opening, the real
// save, then the save floor. The save floor comes last because it works on the grid and the file
// that the real save has left. Results that were not loaded or saved in full end the run with an
// AppError instead of a misleading time.
Figures benchAt(const Sizes &sizes, int runs, bool targets)
{
    const QByteArray content = parserFile(sizes);
    std::printf("%d known fields, %d parser-setting files (parser_2.ini %.0f KB)\n", sizes.fields,
                sizes.files, double(content.size()) / 1024);
    Figures figures;

    Program empty("[Config]\r\nMaxD=4\r\n");
    const Timing emptyOpen = measure(
        runs, [&] { empty.closeWindow(); }, [&] { empty.openWindow(); });
    // The full file lies under another name in the folder of the empty program, whose own
    // parser_2.ini must stay without entries for the openings below.
    const QString fullCopy = empty.dir.filePath(u"full.ini"_s);
    writeFile(fullCopy, content);
    QHash<QByteArray, QByteArray> values;
    const double parseMs = measure(
                               runs, [] {}, [&] { values = plainParse(readFile(fullCopy)); })
                               .ms;
    std::vector<double> grid, list, radio;
    for (int run = 0; run < runs; ++run) {
        // A new window for each run, so that the widgets do not still hold the texts of the run
        // before.
        empty.closeWindow();
        empty.openWindow();
        const FillTimes times = fillDirectly(*empty.window, values, sizes);
        grid.push_back(times.gridMs);
        list.push_back(times.listMs);
        radio.push_back(times.radioMs);
    }
    const double fillMs = median(grid) + median(list) + median(radio);
    // The three parts are measured apart and added: showing a window without entries, reading and
    // splitting the file, and filling the widgets.
    figures.openFloorMs = emptyOpen.ms + parseMs + fillMs;

    Program program(content);
    figures.open = measure(
        runs, [&] { program.closeWindow(); }, [&] { program.openWindow(); });
    // This is the window of the last measured opening. It is used to the end of the function, so
    // closeWindow must not be called on this program again.
    TfmConfig &window = *program.window;
    // Each widget has one entry beyond the data: with 5,000 fields and 1,000 files the counts have
    // to be 5,001, 5,001 and 1,001.
    if (window.sg1->rowCount() != sizes.fields + 1 ||
        window.ComboBox1->count() != sizes.fields + 1 ||
        window.RadioGroup1->ItemCount() != sizes.files + 1)
        throw AppError(u"The settings window did not load every entry"_s);

    // Numbers the saves, so that each one has a changed text to write. After the measurement it
    // holds the number of the last save, whose text has to be found in the file.
    int run = 0;
    figures.save = measure(
        runs, [&] { window.sg1->setCell(3, 1, "run " + QByteArray::number(++run)); },
        [&] { window.acSave_2->trigger(); });
    const QHash<QByteArray, QByteArray> saved = plainParse(readFile(program.parserPath()));
    // The saved count is capped by the spin box: with a maximum of 10,000, a run with 20,000
    // fields has to leave a Count of 10,000.
    if (saved.value("Pole/Txt_1") != "run " + QByteArray::number(run) ||
        saved.value("Pole/Count").toInt() != std::min(sizes.fields, window.SpinEdit2->maximum()))
        throw AppError(u"The known fields were not saved"_s);
    figures.saveFloorMs =
        measure(
            runs, [] {},
            [&] { plainSave(program.parserPath(), *window.sg1, window.SpinEdit2->Value()); })
            .ms;

    report("open (Ctrl+T)", figures.open, figures.openFloorMs, targets ? 100 : 0);
    std::printf(
        "    floor: window without entries %.2f ms + plain read and split %.2f ms + the same "
        "texts put into grid %.2f ms, list %.2f ms, radio group %.2f ms\n",
        emptyOpen.ms, parseMs, median(grid), median(list), median(radio));
    report("save known fields", figures.save, figures.saveFloorMs, targets ? 200 : 0);
    return figures;
}

// An option that is missing, not a number, zero or negative gives the fallback, so --runs 0 still
// makes 5 runs.
int countOption(const QCommandLineParser &parser, const QString &name, int fallback)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

int bench(const QCommandLineParser &parser)
{
    const Sizes base{countOption(parser, u"fields"_s, 5000), countOption(parser, u"files"_s, 1000)};
    const int runs = countOption(parser, u"runs"_s, 5);
    // Fractions are cut off: half of 5,001 fields is 2,500.
    const auto times = [&base](double factor) {
        return Sizes{int(base.fields * factor), int(base.files * factor)};
    };
    // Only the base size is held to the time targets; the other sizes serve the growth figures
    // below.
    const Figures half = benchAt(times(0.5), runs, false);
    const Figures whole = benchAt(base, runs, true);
    const Figures twice = benchAt(times(2), runs, false);
    const Figures fourfold = benchAt(times(4), runs, false);
    // Both comparisons span a factor of four in size. Time in proportion to the size gives about
    // 4, which the limit of 4.5 lets through with some room for noise, while quadratic growth
    // would give about 16.
    const auto growth = [](const char *what, double from, double to) {
        const double factor = from > 0 ? to / from : 0;
        std::printf("growth of %-38s %5.2f times (at most 4.50)%s\n", what, factor,
                    factor <= 4.5 ? "" : "   OVER");
    };
    growth("open, 4 times the size", whole.open.ms, fourfold.open.ms);
    // The window holds at most 10,000 known fields, so the save grows from half the size.
    growth("save, from half to twice the size", half.save.ms, twice.save.ms);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, which picks the platform as it is constructed. A variable
    // that is set but empty is replaced as well.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the settings window over a large parser_2.ini."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"fields"_s, u"Known fields in [Pole] (5000)."_s, u"N"_s},
        {u"files"_s, u"Parser-setting files in [Files] (1000)."_s, u"F"_s},
        {u"runs"_s, u"Timed runs of each, of which the median counts (5)."_s, u"R"_s},
    });
    // Ends the program by itself after --help or an unknown option, so bench sees only arguments
    // that parsed.
    parser.process(app);
    try {
        // A time over its target is only marked in the output and still returns 0; exit code 1
        // stands for a measurement that could not be completed.
        return bench(parser);
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_settings: %s\n", qPrintable(error.message()));
        return 1;
    }
}
