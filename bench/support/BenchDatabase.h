#pragma once

#include <QString>

#include <memory>

class Connection;
class DataSet;

// Invoice rows for benchmarks: one company (0123456AM000), year 2008,
// spread over `quarters` quarters, with full-width texts, dates in their
// quarter and amounts as the invoice form computes them.
void fillInvoices(Connection &connection, int rows, int quarters);
// A new database in dir, filled as fillInvoices does; its name.
QString invoiceDatabase(const QString &dir, int rows, int quarters);
// FACTURE through a data set keyed as the import writes it, open: the
// import benchmarks' destination.
std::unique_ptr<DataSet> openInvoiceDataSet(Connection &connection);
// Resident memory of this process, in KiB.
long residentKiB();
