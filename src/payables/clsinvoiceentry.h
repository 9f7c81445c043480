#pragma once

#include <QDate>
#include <QString>

class Connection;
class clsSupplier;

// A supplier invoice as a plain record. No window uses it; its two methods do nothing.
class clsInvoiceEntry
{
public:
    // Both answer false.
    bool Update();
    bool LoadRR(const QString &rrNumber, double recordNumber);

    QString Voucher;
    // The terms record, not owned.
    const void *Terms = nullptr;
    QString InvoiceStatus;
    QDate DatePosted;
    QDate DateReceived;
    double Amount = 0;
    QDate DueDate;
    QDate InvoiceDate;
    QString InvoiceNumber;
    clsSupplier *Supplier = nullptr;
    qint16 PONumber = 0;
    qint16 RRNumber = 0;
    Connection *ActiveConnection = nullptr;
};
