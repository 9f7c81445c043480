-- Each item at each stock location: quantity on hand, stock levels, mark-ups and selling prices,
-- VA and HMO prices, cabinet, PPMP allocation and blocked quantities; and the record of the
-- price changes saved from the location entry.

-- An item is at a location exactly when it has a row here; rows are made inactive, never
-- deleted. Quantities are in pieces. Columns a writer leaves out stay NULL and read as 0.
CREATE TABLE tbInvent (
    LocationID         TEXT_CI NOT NULL,
    ItemID             TEXT_CI NOT NULL,
    -- 1 inactive, 0 active. No default: lists count NULL as active, but the check for stock
    -- left before deactivating an item counts only rows that are explicitly 0.
    ItemStatus         INTEGER,
    -- Changed only through stock movements, which write the stock card row with it.
    OnHand             NUMERIC(19,4),
    isADSStock         SMALLINT DEFAULT 0,
    -- ADS stock is kept apart from OnHand.
    ADSStock           NUMERIC(19,4),
    -- Moment and quantity of the latest physical count; movements dated before it leave OnHand alone.
    LastZevororozCount DATETIME,
    ManualCount        NUMERIC(19,4),
    ExpiryDate         DATE,
    -- Blocked stock, which may not be transferred, with a remark.
    DamagedQty         NUMERIC(19,4),
    ReservedQty        NUMERIC(19,4),
    ExpiredQty         NUMERIC(19,4),
    Remarks            TEXT_CI,
    PPMP               NUMERIC(19,4),
    MinStockLevel      NUMERIC(19,4),
    MaxStockLevel      NUMERIC(19,4),
    AveConsumption     NUMERIC(19,4),
    isFloor            SMALLINT DEFAULT 0,
    Floor              NUMERIC(19,4),
    isCeiling          SMALLINT DEFAULT 0,
    Ceiling            NUMERIC(19,4),
    -- Mark-ups in percent. Costs and prices keep more than four decimals as written.
    Markup_In          NUMERIC(19,6),
    Markup_Out         NUMERIC(19,6),
    SellingPriceIn     NUMERIC(19,6),
    SellingPriceOut    NUMERIC(19,6),
    AverageCost        NUMERIC(19,6),
    ListCost           NUMERIC(19,6),
    -- The item master's fixed prices, repeated on every row of the item.
    FixedPrice         NUMERIC(19,6),
    FixedCharge        NUMERIC(19,6),
    FixedEmp           NUMERIC(19,6),
    WithVAT            SMALLINT DEFAULT 0,
    -- VA and HMO mark-ups and prices are the same on every row of an item.
    VAMarkupIn         NUMERIC(19,6),
    VAMarkupOut        NUMERIC(19,6),
    VAMarkupInPrice    NUMERIC(19,6),
    VAMarkupOutPrice   NUMERIC(19,6),
    HMOMarkupIn        NUMERIC(19,6),
    HMOMarkupOut       NUMERIC(19,6),
    HMOMarkupInPrice   NUMERIC(19,6),
    HMOMarkupOutPrice  NUMERIC(19,6),
    PriceStatusIn      TEXT_CI,
    PriceStatusOut     TEXT_CI,
    GLCode             TEXT_CI,
    -- The item that takes this item's stock in an item-to-item transfer; empty for none.
    TransCode          TEXT_CI,
    isConvenience      SMALLINT DEFAULT 0,
    CabinetID          TEXT_CI,
    CabinetLineID      TEXT_CI,
    MotherItemCode     TEXT_CI,
    PRIMARY KEY (LocationID, ItemID)
);
-- Item-wide writes (fixed, VA and HMO prices) and the look-ups of an item's locations.
CREATE INDEX ix_tbInvent_ItemID ON tbInvent (ItemID);

-- One row per save of an item's location entry: the costs, mark-ups and new selling prices it
-- stored, who saved them and when, for the price-change proof lists.
CREATE TABLE tbInvChangePrice (
    ItemID      TEXT_CI NOT NULL,
    LocationID  TEXT_CI NOT NULL,
    ListCost    NUMERIC(19,6),
    Packing     INTEGER,
    AverageCost NUMERIC(19,6),
    Markup_Out  NUMERIC(19,6),
    Markup_In   NUMERIC(19,6),
    NewPriceIn  NUMERIC(19,6),
    NewPriceOut NUMERIC(19,6),
    UserID      TEXT_CI,
    TransDate   DATETIME NOT NULL
);
CREATE INDEX ix_tbInvChangePrice_LocationID_TransDate ON tbInvChangePrice (LocationID, TransDate);
