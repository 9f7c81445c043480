-- The stock locations (departments, warehouses, dispensing areas) with their flags, document
-- prefixes, mark-up and buffer days, and the supplier master with its terms and delivery times.
-- Codes of both are whole numbers kept as text; a new one is the highest code plus one.

-- isWarehouse and isDispensingArea are stored inverted (0 means yes) and have no default:
-- a missing value must not turn a location into a warehouse or a dispensing area.
CREATE TABLE tbInvLocation (
    LocationID         TEXT_CI NOT NULL PRIMARY KEY,
    Location           TEXT_CI,
    -- 'A' active, 'I' inactive; lists treat NULL as active.
    Status             TEXT_CI DEFAULT 'A',
    isWarehouse        SMALLINT,
    isDispensingArea   SMALLINT,
    AllowOrder         SMALLINT DEFAULT 0,
    -- 'C' supplies may be transferred, 'P' medicines; checked against the user's inventory-type right.
    ZevororozType      TEXT_CI,
    -- Inventory-type letters the location holds; NULL or empty means any.
    inventorytype      TEXT_CI,
    RRPrefix           TEXT_CI,
    POPrefix           TEXT_CI,
    WDPrefix           TEXT_CI,
    PRPrefix           TEXT_CI,
    -- Supply price formula; kept by the hospital, never written by the program.
    isWqxztjPrice      SMALLINT DEFAULT 0,
    -- Transfer counter of the location, raised by each new transfer when numbering per location.
    WDCounter          INTEGER,
    MarkUp             NUMERIC(19,6),
    ExcludePriceUpdate SMALLINT DEFAULT 0,
    -- Type codes stay text: they join the type tables' text codes and an empty choice is stored as ''.
    LocationTypeID     TEXT_CI,
    BusinessTypeID     TEXT_CI,
    DivisionID         TEXT_CI,
    UseListCost        SMALLINT DEFAULT 0,
    isVATABLE          SMALLINT DEFAULT 0,
    inRequestLocation  SMALLINT DEFAULT 0,
    isPharmaPrice      SMALLINT DEFAULT 0,
    CeilingDays        NUMERIC(19,4),
    FloorDays          NUMERIC(19,4),
    LTDay              NUMERIC(19,4),
    isBranch           SMALLINT DEFAULT 0,
    isPharmaceutical   SMALLINT DEFAULT 0,
    -- Government hospitals: reporting code and acronym, section head (employee) and section.
    RespCode           TEXT_CI,
    RespAcronym        TEXT_CI,
    SectionHeadID      TEXT_CI,
    SectionID          TEXT_CI,
    -- 1: this location's procurement plan consolidates those of all locations.
    isConsolidatePPMP  SMALLINT DEFAULT 0,
    -- Kept from the hospital information system; the program neither reads nor writes them.
    AllowReceive       SMALLINT DEFAULT 0,
    ClinicCode         TEXT_CI,
    OldLocationID      TEXT_CI,
    AuditID            TEXT_CI,
    PriceSource        SMALLINT DEFAULT 0,
    POCounter          INTEGER,
    RevenueID          TEXT_CI,
    CostCenter         TEXT_CI,
    POForm             SMALLINT,
    IncomeCode         TEXT_CI,
    GroupID            TEXT_CI,
    SapSectionID       TEXT_CI,
    SapLocationID      TEXT_CI
);
-- Locations are chosen by name in every window.
CREATE INDEX ix_tbInvLocation_Location ON tbInvLocation (Location);

-- FreeGoods and isVAT are always set: the supplier record cannot read a missing value.
CREATE TABLE tbInvSupplier (
    SupplierID            TEXT_CI NOT NULL PRIMARY KEY,
    SupplierName          TEXT_CI,
    -- 'A' active, 'I' inactive; the lookup treats NULL as active.
    Status                TEXT_CI DEFAULT 'A',
    -- 'R' regular, 'O' outside, 'M' miscellaneous.
    SupplierType          TEXT_CI,
    Address1              TEXT_CI,
    Address2              TEXT_CI,
    Address3              TEXT_CI,
    -- 0 or NULL: no payment terms.
    TermsID               INTEGER,
    TelNum                TEXT_CI,
    FreeGoods             SMALLINT NOT NULL DEFAULT 0,
    isVAT                 SMALLINT NOT NULL DEFAULT 0,
    ContactPerson         TEXT_CI,
    -- Ceiling buffer and delivery time in months, delivery time in days.
    SSL                   NUMERIC(19,4),
    POMonthsToDeliver     NUMERIC(19,4),
    DTDay                 NUMERIC(19,4),
    DOHSupplierCode       TEXT_CI,
    TIN                   TEXT_CI,
    PDEANum               TEXT_CI,
    Remarks               TEXT_CI,
    CanDeliverConsignment SMALLINT DEFAULT 0
);
-- Suppliers are searched and checked for duplicates by name.
CREATE INDEX ix_tbInvSupplier_SupplierName ON tbInvSupplier (SupplierName);
