-- The reference code tables that give items, locations, suppliers and documents their classes,
-- units, terms and kinds. Rows are never deleted, only set inactive; new codes are the highest
-- code plus one, so text codes hold whole numbers written as text.

CREATE TABLE tbInvUnitOfMeasure (
    UnitOfMeasureID INTEGER NOT NULL PRIMARY KEY,
    UnitOfMeasure   TEXT_CI,
    Status          TEXT_CI DEFAULT 'A'
);

CREATE TABLE tbInvTerms (
    TermsID INTEGER NOT NULL PRIMARY KEY,
    Terms   TEXT_CI,
    NoDays  INTEGER,
    Status  TEXT_CI DEFAULT 'A'
);

CREATE TABLE tbInvGroupType (
    GroupCode        INTEGER NOT NULL PRIMARY KEY,
    GroupDescription TEXT_CI,
    Status           TEXT_CI DEFAULT 'A'
);

-- Kinds of patient discount card.
CREATE TABLE tbPharmaCardType (
    CardTypeID   INTEGER NOT NULL PRIMARY KEY,
    CardTypeName TEXT_CI,
    Status       TEXT_CI DEFAULT 'A'
);

-- The status column is named Active here; one client stores '1' for active.
CREATE TABLE tbInvCategory (
    CategoryID TEXT_CI NOT NULL PRIMARY KEY,
    Category   TEXT_CI,
    Active     TEXT_CI DEFAULT 'A'
);

CREATE TABLE tbInvSubClass (
    SubClassID   TEXT_CI NOT NULL PRIMARY KEY,
    SubClassDesc TEXT_CI,
    Status       TEXT_CI DEFAULT 'A'
);

CREATE TABLE tbInvPrescriptionInMaster (
    PrescriptionID TEXT_CI NOT NULL PRIMARY KEY,
    Prescription   TEXT_CI,
    Status         TEXT_CI DEFAULT 'A'
);

CREATE TABLE tbInvBusinessType (
    BusinessTypeID TEXT_CI NOT NULL PRIMARY KEY,
    BusinessType   TEXT_CI,
    Status         TEXT_CI DEFAULT 'A'
);

CREATE TABLE tbInvLocationType (
    LocationTypeID TEXT_CI NOT NULL PRIMARY KEY,
    LocationType   TEXT_CI,
    Status         TEXT_CI DEFAULT 'A'
);

-- Divisions group stock locations; codes are at most four digits.
CREATE TABLE tbInvDivision (
    DivisionID   TEXT_CI NOT NULL PRIMARY KEY,
    DivisionName TEXT_CI,
    Status       TEXT_CI DEFAULT 'A'
);

-- The return policy columns are used only where the hospital has switched them on.
CREATE TABLE tbInvAntibioticClass (
    AntibioticClassID TEXT_CI NOT NULL PRIMARY KEY,
    AntibioticClass   TEXT_CI,
    Status            TEXT_CI DEFAULT 'A',
    WithReturnPolicy  SMALLINT DEFAULT 0,
    ReturnDays        NUMERIC(19,4)
);

-- Older databases lack this table; the item master offers the class only where it exists.
CREATE TABLE tbInvAntimicrobialClass (
    AntimicrobialClassID INTEGER NOT NULL PRIMARY KEY,
    AntimicrobialClass   TEXT_CI,
    Status               TEXT_CI DEFAULT 'A'
);

-- Codes may be non-numeric here; numbering skips them. ClassificationType 'D' marks drugs.
-- isFixedAsset has no default: NULL reads as a non-stock class, unlike 0.
CREATE TABLE tbInvClassification (
    ItemClassificationID   TEXT_CI NOT NULL PRIMARY KEY,
    ItemClassificationName TEXT_CI,
    Status                 TEXT_CI DEFAULT 'A',
    ClassificationType     TEXT_CI,
    isFixedAsset           SMALLINT,
    -- The class that classification pickers preselect.
    Starter                SMALLINT DEFAULT 0
);

-- Purchase types of receiving reports (regular, emergency, free goods, donation, consignment).
CREATE TABLE tbInvPUType (
    PU_Id   INTEGER NOT NULL PRIMARY KEY,
    PU_Name TEXT_CI,
    Active  SMALLINT DEFAULT 0,
    NeedsPO SMALLINT DEFAULT 0,
    isEP    SMALLINT DEFAULT 0
);

-- Purchase-order levels (PO, JO, APR, consignment); kept outside the program.
CREATE TABLE tbInvPOLevel (
    ID      INTEGER NOT NULL PRIMARY KEY,
    POLevel TEXT_CI
);

-- Foreign currencies with their value in pesos; the peso itself is not a row.
CREATE TABLE tbInvCurrency (
    CurrencyID  INTEGER NOT NULL PRIMARY KEY,
    Currency    TEXT_CI,
    ValueInPeso NUMERIC(19,6)
);

-- Procurement methods, sources of funding and sections of the yearly plan: isActive 1 is
-- active, 0 and NULL are not.
CREATE TABLE tbInvProcurementMethods (
    ID       INTEGER NOT NULL PRIMARY KEY,
    Method   TEXT_CI,
    isActive SMALLINT DEFAULT 0
);

CREATE TABLE tbInvSourceOfFundings (
    ID         INTEGER NOT NULL PRIMARY KEY,
    SourceName TEXT_CI,
    isActive   SMALLINT DEFAULT 0
);

CREATE TABLE tbInvSection (
    ID          INTEGER NOT NULL PRIMARY KEY,
    SectionName TEXT_CI,
    isActive    SMALLINT DEFAULT 0
);

-- Where an item is stored at a location; cabinets and cabinet lines are independent lists.
CREATE TABLE tbInvCabinet (
    CabinetID   TEXT_CI NOT NULL PRIMARY KEY,
    CabinetName TEXT_CI,
    Status      TEXT_CI DEFAULT 'A'
);

CREATE TABLE tbInvCabinet_Line (
    Code            TEXT_CI NOT NULL PRIMARY KEY,
    CabinetLineName TEXT_CI,
    Status          TEXT_CI DEFAULT 'A'
);

-- Routes and rounds keep status '1' for active and '0' for inactive.
CREATE TABLE tbInvRoute (
    IDKey     TEXT_CI NOT NULL PRIMARY KEY,
    RouteName TEXT_CI,
    Status    TEXT_CI DEFAULT '1'
);

CREATE TABLE tbinvRounds (
    RoundID          TEXT_CI NOT NULL PRIMARY KEY,
    RoundDescription TEXT_CI,
    Status           TEXT_CI DEFAULT '1'
);
