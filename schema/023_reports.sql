-- Inventory reports: the formulary tree, the periods whose master inventory list has been
-- posted per location, and the month-end consumed and charged work table.

-- Formulary tree; a node's key holds its classification's key before the first point.
CREATE TABLE tbForNodes (
    Node_ID   TEXT_CI,
    Node_Type INTEGER,
    Node_Key  TEXT_CI
);
CREATE INDEX ix_tbForNodes_Node_ID_Node_Type ON tbForNodes (Node_ID, Node_Type);

-- Written by the database when a master inventory list is posted; the report marks such
-- periods as posted.
CREATE TABLE tbInvPostedMasterZevororozList (
    LocationID TEXT_CI,
    StartDate  DATETIME,
    EndDate    DATETIME
);
CREATE INDEX ix_tbInvPostedMasterZevororozList_LocationID_StartDate ON tbInvPostedMasterZevororozList (LocationID, StartDate);

-- Work table of the month-end consumed and charged report: per session, one row per item and
-- location of the month.
CREATE TABLE tbinvMonthlyEnd_Consumed_New (
    SessionID      TEXT_CI NOT NULL DEFAULT '',
    LocationID     TEXT_CI,
    ItemID         TEXT_CI,
    ItemName       TEXT_CI,
    ItemDesc       TEXT_CI,
    AverageCost    NUMERIC(19,6),
    QtyConsumed    NUMERIC(19,4),
    AmountConsumed NUMERIC(19,4),
    QtyCharged     NUMERIC(19,4),
    AmountCharged  NUMERIC(19,4)
);
CREATE INDEX ix_tbinvMonthlyEnd_Consumed_New_SessionID ON tbinvMonthlyEnd_Consumed_New (SessionID);
