-- Selling prices: room-class prices per location and item with their change logs, the room
-- classes and their mark-ups, the cost price ranges with their mark-up rates, the price-list
-- work table and the items discounted for each discount card type.

-- Current room-class prices. Writers delete an item's rows before inserting, so no key; a row
-- with no location is written for an item that no location holds.
CREATE TABLE tbInvSocialize (
    LocationID      TEXT_CI,
    ItemID          TEXT_CI,
    RoomClassID     TEXT_CI,
    ListCost        NUMERIC(19,6),
    AverageCost     NUMERIC(19,6),
    RoomRate        NUMERIC(19,6),
    RoomRate2       NUMERIC(19,6),
    SellingPriceIn  NUMERIC(19,6),
    SellingPriceOut NUMERIC(19,6)
);
CREATE INDEX ix_tbInvSocialize_ItemID_LocationID_RoomClassID ON tbInvSocialize (ItemID, LocationID, RoomClassID);
CREATE INDEX ix_tbInvSocialize_LocationID ON tbInvSocialize (LocationID);

-- Every room-class price row ever written, appended only.
CREATE TABLE tbInvSocializePriceChangeLog (
    LocationID      TEXT_CI,
    ItemID          TEXT_CI,
    RoomClassID     TEXT_CI,
    ListCost        NUMERIC(19,6),
    AverageCost     NUMERIC(19,6),
    RoomRate        NUMERIC(19,6),
    RoomRate2       NUMERIC(19,6),
    SellingPriceIn  NUMERIC(19,6),
    SellingPriceOut NUMERIC(19,6),
    UserID          TEXT_CI,
    TransDate       DATETIME
);

-- HMO room-class prices. Rows are written in this column order. The prices are kept unrounded
-- as computed or typed, hence floating point.
CREATE TABLE tbInvSocialize_HMO (
    LocationID      TEXT_CI,
    ItemID          TEXT_CI,
    RoomClassID     TEXT_CI,
    ListCost        NUMERIC(19,6),
    AverageCost     NUMERIC(19,6),
    RoomRate        NUMERIC(19,6),
    SellingPriceIn  DOUBLE PRECISION,
    SellingPriceOut DOUBLE PRECISION
);
CREATE INDEX ix_tbInvSocialize_HMO_ItemID_LocationID ON tbInvSocialize_HMO (ItemID, LocationID);

CREATE TABLE tbInvSocializePriceChangeLog_HMO (
    LocationID      TEXT_CI,
    ItemID          TEXT_CI,
    RoomClassID     TEXT_CI,
    ListCost        NUMERIC(19,6),
    AverageCost     NUMERIC(19,6),
    RoomRate        NUMERIC(19,6),
    SellingPriceIn  DOUBLE PRECISION,
    SellingPriceOut DOUBLE PRECISION,
    UserID          TEXT_CI,
    TransDate       DATETIME
);

-- The hospital's room classes belong to the building module; this program reads them and
-- keeps their mark-ups.
CREATE TABLE BUILD_FILE.TbCoRoomClass (
    RoomClassID       TEXT_CI NOT NULL PRIMARY KEY,
    RoomClass         TEXT_CI,
    RoomRateMarkUp    NUMERIC(19,6),
    HMORoomRateMarkUp NUMERIC(19,6)
);

-- A copy of every room class at each save of the mark-ups.
CREATE TABLE TbCoRoomClass_Logs (
    RoomClassID       TEXT_CI,
    RoomClass         TEXT_CI,
    RoomRateMarkUp    NUMERIC(19,6),
    UserID            TEXT_CI,
    TransDate         DATETIME,
    HMORoomRateMarkUp NUMERIC(19,6)
);

-- Cost price ranges, central supply and pharmacy. Both bounds are inclusive.
CREATE TABLE tbinvPriceRange (
    PriceID SERIAL_PK,
    Min     NUMERIC(19,4),
    Max     NUMERIC(19,4)
);

CREATE TABLE tbinvPriceRangePH (
    PriceID SERIAL_PK,
    Min     NUMERIC(19,4),
    Max     NUMERIC(19,4)
);

-- Two mark-ups per range and room class; the second applies on top of the first.
CREATE TABLE tbInvPriceRangeRate (
    PriceID         INTEGER NOT NULL,
    RoomClassID     TEXT_CI NOT NULL,
    RoomRateMarkUp  NUMERIC(19,6),
    RoomRateMarkUp2 NUMERIC(19,6),
    PRIMARY KEY (PriceID, RoomClassID)
);

CREATE TABLE tbInvPriceRangeRatePH (
    PriceID         INTEGER NOT NULL,
    RoomClassID     TEXT_CI NOT NULL,
    RoomRateMarkUp  NUMERIC(19,6),
    RoomRateMarkUp2 NUMERIC(19,6),
    PRIMARY KEY (PriceID, RoomClassID)
);

CREATE TABLE tbInvPriceRangeRate_logs (
    PriceID         INTEGER,
    RoomClassID     TEXT_CI,
    RoomRateMarkUp  NUMERIC(19,6),
    UserID          TEXT_CI,
    TransDate       DATETIME,
    RoomRateMarkUp2 NUMERIC(19,6)
);

CREATE TABLE tbInvPriceRangeRatePH_logs (
    PriceID         INTEGER,
    RoomClassID     TEXT_CI,
    RoomRateMarkUp  NUMERIC(19,6),
    UserID          TEXT_CI,
    TransDate       DATETIME,
    RoomRateMarkUp2 NUMERIC(19,6)
);

-- Price-list work table: one location's active items, per session.
CREATE TABLE tbInvRptPriceList (
    SessionID          TEXT_CI NOT NULL DEFAULT '',
    ItemID             TEXT_CI,
    ItemName           TEXT_CI,
    ItemDesc           TEXT_CI,
    OnHand             NUMERIC(19,4),
    PriceOut           NUMERIC(19,6),
    PriceIn            NUMERIC(19,6),
    ItemClassification TEXT_CI,
    Listcost           NUMERIC(19,6),
    MarkupIn           NUMERIC(19,6),
    MarkupOut          NUMERIC(19,6),
    Packing            INTEGER
);
CREATE INDEX ix_tbInvRptPriceList_SessionID ON tbInvRptPriceList (SessionID);

-- Items discounted for a discount card type: one record per card type and item.
CREATE TABLE tbPharmaDiscountedItems (
    CardTypeID INTEGER NOT NULL,
    ItemID     TEXT_CI NOT NULL,
    TimePeriod INTEGER,
    FDiscount  NUMERIC(19,6),
    SDiscount  NUMERIC(19,6),
    ItemStatus SMALLINT NOT NULL DEFAULT 0,
    Quantity   NUMERIC(19,4),
    FixedPrice NUMERIC(19,6),
    PRIMARY KEY (CardTypeID, ItemID)
);
CREATE INDEX ix_tbPharmaDiscountedItems_ItemID ON tbPharmaDiscountedItems (ItemID);
