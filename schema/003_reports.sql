-- The report work tables: rows a report run prepares just before its report file reads them.
-- Each row carries the session that filled it, so that two workstations running the same
-- report at once each empty and read only their own rows.

-- Master inventory lists, one row per item at a location.
CREATE TABLE tbInvRptMasterInvList (
    SessionID   TEXT_CI NOT NULL DEFAULT '',
    LocationID  TEXT_CI,
    ItemID      TEXT_CI,
    -- Sales plus withdrawals less credit memos of the period; NULL when the item did not move.
    QuantityOut NUMERIC(19,4),
    OnHand      NUMERIC(19,4),
    SupplierID  TEXT_CI
);
CREATE INDEX ix_tbInvRptMasterInvList_SessionID ON tbInvRptMasterInvList (SessionID);

-- Summary of issuances, one row per stock-card row of a transfer out of the location.
CREATE TABLE tbInvRptIssuance (
    SessionID   TEXT_CI NOT NULL DEFAULT '',
    -- The receiving department.
    LocationID  TEXT_CI,
    ItemID      TEXT_CI,
    AverageCost NUMERIC(19,6),
    Quantity    NUMERIC(19,4),
    TransNum    TEXT_CI,
    TransDate   DATETIME
);
CREATE INDEX ix_tbInvRptIssuance_SessionID ON tbInvRptIssuance (SessionID);

-- Formulary count sheet and price lists, one row per item at the location. In the price form
-- OnHand holds the in-patient and AverageCost the out-patient selling price.
CREATE TABLE tbInvRptFormulary (
    SessionID          TEXT_CI NOT NULL DEFAULT '',
    ItemID             TEXT_CI,
    ItemName           TEXT_CI,
    ItemDesc           TEXT_CI,
    OnHand             NUMERIC(19,4),
    AverageCost        NUMERIC(19,6),
    GenericName        TEXT_CI,
    ClassificationName TEXT_CI,
    ListCost           NUMERIC(19,6),
    Packing            INTEGER
);
CREATE INDEX ix_tbInvRptFormulary_SessionID ON tbInvRptFormulary (SessionID);

-- Inventory monitoring, one row per item and location: opening balance, the period's movements
-- by summary code, closing balance, cost, price, stock levels and last consumption.
CREATE TABLE tbInvrptMonitor (
    SessionID          TEXT_CI NOT NULL DEFAULT '',
    ItemID             TEXT_CI,
    ItemName           TEXT_CI,
    ItemDesc           TEXT_CI,
    Packing            INTEGER,
    ListCost           NUMERIC(19,6),
    OnHand             NUMERIC(19,4),
    QuantityIn         NUMERIC(19,4),
    QuantityOut        NUMERIC(19,4),
    ClassificationName TEXT_CI,
    MaxCon             NUMERIC(19,4),
    MinCon             NUMERIC(19,4),
    consumption_date   DATETIME,
    Location           TEXT_CI,
    -- BB to SellingPriceOut and the sub-class pair came later; the fill writes each group
    -- only where the table has it.
    BB                 NUMERIC(19,4),
    PU                 NUMERIC(19,4),
    RS                 NUMERIC(19,4),
    PH                 NUMERIC(19,4),
    PC                 NUMERIC(19,4),
    CS                 NUMERIC(19,4),
    CC                 NUMERIC(19,4),
    WD                 NUMERIC(19,4),
    RT                 NUMERIC(19,4),
    SellingPriceOut    NUMERIC(19,6),
    SubClassID         TEXT_CI,
    SubClassDesc       TEXT_CI
);
CREATE INDEX ix_tbInvrptMonitor_SessionID ON tbInvrptMonitor (SessionID);
