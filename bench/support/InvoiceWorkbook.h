#pragma once

#include <QString>
#include <QStringList>

// The import benchmarks' workbook: 65,535 invoices of a month's sheet, one
// per row under a heading row, in every FACTURE column but the four of the
// key, which an import's template gives placeholders and the stamping
// replaces. Written once by LibreOffice from a generated CSV and kept in the
// temporary directory between runs.
constexpr int InvoiceWorkbookRows = 65535;

// The sheet's columns, A to P.
QStringList invoiceSheetColumns();

// The workbook in a format: filter as soffice's --convert-to takes it,
// extension the file's ("xls:MS Excel 97", ".xls"). Empty when it cannot be
// written (a message is printed).
QString invoiceWorkbook(const QString &filter, const QString &extension);

// An import template for that workbook in dir: every column's cells from row
// 2 down, the key's placeholders, dd/mm/yyyy dates, decimal points, a commit
// every 100 rows. Its file name.
QString invoiceTemplate(const QString &dir, const QString &workbook);
