-- Requests for payment of received supplier invoices: one header per request and one line per
-- invoice it covers.

-- The request number is a whole number kept as text; new numbers follow its numeric maximum.
-- Status is empty while open and 'P' once posted.
CREATE TABLE tbInvReqPaymentHeader (
    RecordNumber         TEXT_CI NOT NULL PRIMARY KEY,
    Payee                TEXT_CI,
    TinNumber            TEXT_CI,
    AmountDue            NUMERIC(19,4),
    DatePrepared         DATE,
    DueDate              DATE,
    SpecialInstructiions TEXT_CI,
    RequestedBy          TEXT_CI,
    RecommendedBy        TEXT_CI,
    ApprovedBy           TEXT_CI,
    RecievedBy           TEXT_CI,
    RFPNumber            TEXT_CI,
    Status               TEXT_CI,
    SupplierID           TEXT_CI
);
CREATE INDEX ix_tbInvReqPaymentHeader_Status ON tbInvReqPaymentHeader (Status);
CREATE INDEX ix_tbInvReqPaymentHeader_SupplierID ON tbInvReqPaymentHeader (SupplierID);

-- Each document column holds its number and date as shown, e.g. "INV-1 / 01/31/2024".
CREATE TABLE tbInvReqPaymentDetails (
    RecordNumber TEXT_CI NOT NULL,
    Invoice      TEXT_CI,
    RRNumber     TEXT_CI,
    PONumber     TEXT_CI,
    CBPNumber    TEXT_CI,
    Amount       NUMERIC(19,4),
    UserID       TEXT_CI
);
CREATE INDEX ix_tbInvReqPaymentDetails_RecordNumber ON tbInvReqPaymentDetails (RecordNumber);
