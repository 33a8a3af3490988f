#include "bench/support/InvoiceWorkbook.h"

#include "bench/support/PlainInserts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

QStringList invoiceSheetColumns()
{
    return InvoiceColumns.mid(4); // a function: the column list is another file's static
}

QString invoiceWorkbook(const QString &filter, const QString &extension)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("kestra-bench"));
    QDir().mkpath(dir);
    const QString workbook = dir + QStringLiteral("/invoices-65535") + extension;
    if (QFileInfo::exists(workbook))
        return workbook;
    const QString csv = dir + QStringLiteral("/invoices-65535.csv");
    QFile out(csv);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    QTextStream ts(&out);
    ts << invoiceSheetColumns().join(QLatin1Char(',')) << '\n';
    const QDate first(2008, 1, 1);
    for (int i = 1; i <= InvoiceWorkbookRows; ++i) {
        // Dates through the year, so that every quarter gets invoices.
        ts << "F" << QString::number(i).rightJustified(6, QLatin1Char('0')) << ',' << first.addDays(i % 365).toString(Qt::ISODate)
           << ",1,1234567ABC000,\"Client " << i % 5000 << "\",\"12 rue de la Kasbah, Tunis\",A-2008-17,2008-01-01,1234.567,1,12.346,0,0,"
           << "18,224.44," << i % 1000 << '\n';
    }
    out.close();
    // UTF-8 comma-separated text, quoted strings, ISO dates recognised.
    const bool written = convertCsvToWorkbook(csv, dir, filter, extension);
    QFile::remove(csv);
    return written ? workbook : QString();
}

QString invoiceTemplate(const QString &dir, const QString &workbook)
{
    const QStringList columns = invoiceSheetColumns();
    QString text = QStringLiteral("[FIRST_STEP]\nImportType=0\nFileName=%1\n[XLS_MAP]\n").arg(workbook);
    for (int c = 0; c < columns.size(); ++c)
        text += QStringLiteral("%1=%2-COLFINISH;\n").arg(columns[c], QChar(u'A' + c) + QStringLiteral("2"));
    text += QStringLiteral("[BASE_FORMATS]\nShortDateFormat=dd/mm/yyyy\nDateSeparator=/\nDecimalSeparator=.\nThousandSeparator=#32\n"
                           "[DATA_FORMATS_IDENTIFIANT]\nConstantValue=IMPORT\n[DATA_FORMATS_EXERCICE]\nConstantValue=0\n"
                           "[DATA_FORMATS_TRIMESTRE]\nConstantValue=0\n[DATA_FORMATS_NUMEROORDRE]\nGeneratorValue=1\nGeneratorStep=1\n"
                           "[LAST_STEP]\nCommitAfterDone=0\nCommitRecCount=100\n");
    const QString path = dir + QStringLiteral("/invoices.imp");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toLatin1());
    return path;
}
