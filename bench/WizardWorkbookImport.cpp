// The wizard's import of a 65,535-row .xlsx workbook of invoices, as the
// wizard runs it: the mapping step reads the workbook for its preview, then
// Execute imports its rows into the invoice table through a data set,
// committing every 100 rows. Two roads in the same run, alternately, each on
// a fresh database:
//   read twice   the import reads the file again (the preview's workbook is
//                not offered, as when the file changed after the preview);
//   read once    the import takes the preview's workbook.
// Each run is a child process of its own, so that its peak memory is its
// own. Prints the best time of each road's preview, import and whole, elapsed
// and processor, its peak memory, and the ratio of the two roads.
//
//   build-bench/bench/bench_WizardWorkbookImport [WORKBOOK.xlsx]
//
// Without a workbook one is written once by LibreOffice (soffice), as for the
// kestra-cli import benchmark but saved as .xlsx.

#include "bench/support/BenchDatabase.h"
#include "bench/support/ChildRuns.h"
#include "bench/support/InvoiceWorkbook.h"
#include "bench/support/PlainInserts.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Schema.h"
#include "import/sources/workbook/WorkbookFile.h"
#include "import/sources/workbook/WorkbookImport.h"
#include "import/template/SourceSetup.h"
#include "import/template/TemplateFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct RoadRun
{
    double previewMs = 1e300;
    double importMs = 1e300;
    double wholeMs = 1e300;
    double wholeCpu = 1e300;
    long peakKb = 0;
    int workbookReads = 0;

    void keepBest(const RoadRun &r)
    {
        previewMs = std::min(previewMs, r.previewMs);
        importMs = std::min(importMs, r.importMs);
        wholeCpu = std::min(wholeCpu, r.wholeCpu);
        peakKb = std::max(peakKb, r.peakKb);
        if (r.wholeMs < wholeMs) {
            wholeMs = r.wholeMs;
            workbookReads = r.workbookReads;
        }
    }
};

// One road on a fresh database; false when not every row was imported.
bool runRoad(const QString &databasePath, const QString &workbook, const ImportSettings &settings, bool readOnce, RoadRun &run)
{
    QFile::remove(databasePath);
    Schema::createDatabase(databasePath);
    Connection c;
    c.setDatabaseName(databasePath);
    c.open();
    const std::unique_ptr<DataSet> invoices = openInvoiceDataSet(c);

    QElapsedTimer whole;
    const double cpu0 = processCpuSeconds();
    whole.start();
    // The mapping step's preview.
    auto preview = std::make_shared<WorkbookFile>();
    preview->setFileName(workbook);
    preview->open();
    run.previewMs = whole.nsecsElapsed() / 1e6;

    // Execute.
    QElapsedTimer import;
    import.start();
    WorkbookImport source;
    source.setDataSet(invoices.get());
    configureImportSource(source, settings);
    if (readOnce)
        source.shareWorkbook(preview);
    source.onNeedCommit = [&](ImportEngine *) { c.commitRetaining(); };
    source.execute();
    c.commit();
    run.importMs = import.nsecsElapsed() / 1e6;
    run.wholeMs = whole.nsecsElapsed() / 1e6;
    run.wholeCpu = processCpuSeconds() - cpu0;
    run.peakKb = processPeakKb();
    run.workbookReads = 1 + source.workbookReads();
    if (source.importedCount() != InvoiceWorkbookRows || source.errorCount() > 0) {
        std::fprintf(stderr, "imported %d of %d rows, %d errors\n", source.importedCount(), InvoiceWorkbookRows, source.errorCount());
        return false;
    }
    return true;
}

// In a child: one road, reported on one line.
int runAndReport(const QString &workbook, bool readOnce)
{
    QTemporaryDir dir;
    ImportSettings defaults;
    defaults.setColumns(InvoiceColumns);
    ImportSettings settings = defaults;
    TemplateFile::load(invoiceTemplate(dir.path(), workbook), settings, defaults);
    RoadRun run;
    if (!runRoad(dir.filePath(QStringLiteral("wizard.gdb")), workbook, settings, readOnce, run))
        return 1;
    std::printf("%f %f %f %f %ld %d\n", run.previewMs, run.importMs, run.wholeMs, run.wholeCpu, run.peakKb, run.workbookReads);
    return 0;
}

bool runChild(const QString &self, const QString &workbook, bool readOnce, RoadRun &run)
{
    QProcess p;
    p.start(self, { QStringLiteral("--road"), QLatin1String(readOnce ? "once" : "twice"), workbook });
    const bool finished = p.waitForFinished(600000);
    const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (!finished || p.exitCode() != 0 || f.size() != 6) {
        std::fprintf(stderr, "road run failed\n%s", p.readAllStandardError().constData());
        return false;
    }
    run.previewMs = f[0].toDouble();
    run.importMs = f[1].toDouble();
    run.wholeMs = f[2].toDouble();
    run.wholeCpu = f[3].toDouble();
    run.peakKb = f[4].toLong();
    run.workbookReads = f[5].toInt();
    return true;
}

void print(const char *road, const RoadRun &r)
{
    std::printf("%-12s %10.0f %10.0f %10.0f %10.2f %8.1f %6d\n", road, r.previewMs, r.importMs, r.wholeMs, r.wholeCpu, r.peakKb / 1024.0,
        r.workbookReads);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--road"))
        return runAndReport(args[3], args[2] == QLatin1String("once"));
    const QString workbook
        = args.size() >= 2 ? args[1] : invoiceWorkbook(QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral(".xlsx"));
    if (workbook.isEmpty())
        return 1;
    std::printf("workbook: %s (%.1f MB), %d invoices\n", qPrintable(workbook), QFileInfo(workbook).size() / 1048576.0,
        InvoiceWorkbookRows);

    // Each road three times, alternately: the disk and the processors are
    // shared, so the best run of each is the one least disturbed.
    RoadRun twice, once;
    for (int round = 0; round < 3; ++round) {
        for (bool readOnce : { false, true }) {
            RoadRun run;
            if (!runChild(app.applicationFilePath(), workbook, readOnce, run))
                return 1;
            (readOnce ? once : twice).keepBest(run);
        }
    }
    std::printf("%-12s %10s %10s %10s %10s %8s %6s\n", "road", "preview ms", "import ms", "whole ms", "whole cpu", "peak MB", "reads");
    print("read twice", twice);
    print("read once", once);
    std::printf("read once / read twice: %.2f of the elapsed time, %.2f of the processor time, %.2f of the peak memory; "
                "import alone %.2f\n",
        once.wholeMs / twice.wholeMs, once.wholeCpu / twice.wholeCpu, double(once.peakKb) / double(twice.peakKb),
        once.importMs / twice.importMs);
    return 0;
}
