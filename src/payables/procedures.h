#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The stored procedures of supplier invoices and payment requests. C++ callers call these
// functions (or those of paymentrequest.h); each one is also registered under its procedure
// name for the callers that only have a name. Every function runs on the given connection and
// throws DbError when the database fails.

void registerPayablesProcedures();

// The receiving documents of an invoice (or return document) number from a supplier, of one
// summary code, by record number: "RRNumber" (the RR number, 100 blanks and the record number,
// so that a list showing it shows the RR number alone) and "RecordNumber".
Recordset receivingDocumentsOfInvoice(Connection &conn, const QString &transNum,
                                      const QString &supplierId, const QString &summaryCode);
// The record number of the receiving document with that invoice number and RR number, of any
// supplier or kind; 0 when there is none.
qint64 receivingDocumentByRRNumber(Connection &conn, const QString &transNum,
                                   const QString &rrNumber);

// sp_Inv_Get_LotNumber: the lot numbers received of an item at a location ("LotNumber"), in
// order.
Recordset lotNumbers(Connection &conn, const QString &itemId, const QString &locationId);
