-- Procurement plans: one header per location's yearly plan and one line per item with its
-- monthly and quarterly quantities, costs, procurement method and source of funds.

-- The plan year is the calendar year of Transdate; a location has one plan per year unless
-- further ones are supplementary. Status is 'P' once posted and NULL while open.
CREATE TABLE tbInvAPPHeader (
    RecordNumber    INTEGER NOT NULL PRIMARY KEY,
    LocationID      TEXT_CI,
    Transdate       DATETIME,
    UserID          TEXT_CI,
    GrandTotal      NUMERIC(19,4),
    isSupplementary SMALLINT DEFAULT 0,
    Status          TEXT_CI
);
CREATE INDEX ix_tbInvAPPHeader_LocationID_Transdate ON tbInvAPPHeader (LocationID, Transdate);
CREATE INDEX ix_tbInvAPPHeader_Transdate ON tbInvAPPHeader (Transdate);

-- forOrder keeps the line's total quantity as it was at the last save.
CREATE TABLE tbInvAPPDetails (
    RecordNumber INTEGER NOT NULL,
    ItemID       TEXT_CI,
    ListCost     NUMERIC(19,6),
    TotalCost    NUMERIC(19,4),
    Quantity     NUMERIC(19,4),
    forOrder     NUMERIC(19,4),
    First_qty    NUMERIC(19,4),
    Second_qty   NUMERIC(19,4),
    Third_qty    NUMERIC(19,4),
    Fourth_qty   NUMERIC(19,4),
    First_Cost   NUMERIC(19,6),
    Second_Cost  NUMERIC(19,6),
    Third_Cost   NUMERIC(19,6),
    Fourth_Cost  NUMERIC(19,6),
    ProcMethod   TEXT_CI,
    SrcofFunding TEXT_CI,
    MethodID     INTEGER,
    SourceID     INTEGER,
    Month1       NUMERIC(19,4),
    Month2       NUMERIC(19,4),
    Month3       NUMERIC(19,4),
    Month4       NUMERIC(19,4),
    Month5       NUMERIC(19,4),
    Month6       NUMERIC(19,4),
    Month7       NUMERIC(19,4),
    Month8       NUMERIC(19,4),
    Month9       NUMERIC(19,4),
    Month10      NUMERIC(19,4),
    Month11      NUMERIC(19,4),
    Month12      NUMERIC(19,4)
);
CREATE INDEX ix_tbInvAPPDetails_RecordNumber ON tbInvAPPDetails (RecordNumber);
CREATE INDEX ix_tbInvAPPDetails_ItemID ON tbInvAPPDetails (ItemID);
