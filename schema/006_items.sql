-- The item master: one row per stock item with its names, costs, mark-ups, fixed prices, flags
-- and clinical notes; the audit copy of edited items; the formulary's generic names and drug
-- classifications; and the HMO mark-up applied when an item is made an HMO item.

-- Item codes are whole numbers kept as text (older codes may carry a 'P'); a new code is the
-- highest number plus one.
CREATE TABLE tbInvMaster (
    ItemID               TEXT_CI NOT NULL PRIMARY KEY,
    ItemName             TEXT_CI,
    ItemDesc             TEXT_CI,
    BrandName            TEXT_CI,
    SupplierID           TEXT_CI,
    -- Supplier code of the manufacturer.
    ManufacturerID       TEXT_CI,
    -- Mark-ups are percentages; costs and fixed prices keep more than four decimals as written.
    MarkupIn             NUMERIC(19,6),
    MarkupOut            NUMERIC(19,6),
    -- Kept as the user typed it: the item window shows it unrounded.
    DownTime             DOUBLE PRECISION,
    ListCost             NUMERIC(19,6),
    AverageCost          NUMERIC(19,6),
    ItemClassificationID TEXT_CI,
    -- 0 active, 1 inactive; lists treat NULL as active.
    ItemStatus           INTEGER DEFAULT 0,
    UnitOfMeasureID      INTEGER,
    Packing              INTEGER,
    BarCode              TEXT_CI,
    MedicareType         TEXT_CI,
    MedicareCategory     TEXT_CI,
    NM_MedicareType      TEXT_CI,
    NM_MedicareCategory  TEXT_CI,
    IncludeInStatement   INTEGER,
    -- 'O' endorsement medicine, 'X' not.
    OralInject           TEXT_CI,
    IsSeniorDiscounted   SMALLINT DEFAULT 0,
    WithLOTNumber        SMALLINT DEFAULT 0,
    GLCode               TEXT_CI,
    SubClass             TEXT_CI,
    ItemCategory         TEXT_CI,
    -- Tagging letter: 'E' essential, 'N' non-critical, 'C' critical.
    ItemClass            TEXT_CI,
    WithByProduct        SMALLINT DEFAULT 0,
    GroupCode            INTEGER,
    MacDiscAmount        NUMERIC(19,4),
    MacDiscPercent       NUMERIC(19,6),
    MacQuantity          NUMERIC(19,4),
    ExpiryDate           DATE,
    FixedPrice           NUMERIC(19,6),
    FixedCharge          NUMERIC(19,6),
    FixedEmp             NUMERIC(19,6),
    OldItemID            TEXT_CI,
    IsMerovan            SMALLINT DEFAULT 0,
    IsHMO                SMALLINT DEFAULT 0,
    DOHCode              TEXT_CI,
    AntibioticClassID    TEXT_CI,
    AntimicrobialClassID INTEGER,
    -- Kit code of a kit item.
    KitID                TEXT_CI,
    GenericID            TEXT_CI,
    PrescriptionID       TEXT_CI,
    -- Code of the mother item of a child item.
    MotherItemCode       TEXT_CI,
    WithContract         SMALLINT DEFAULT 0,
    -- The contract date as the item window's masked text.
    ContractDate         TEXT_CI,
    Indication           TEXT_CI,
    Dosage               TEXT_CI,
    SpecPrec             TEXT_CI,
    AdvReac              TEXT_CI,
    Interaction          TEXT_CI,
    Preg                 TEXT_CI,
    PrePostAdv           TEXT_CI,
    Reconstitution       TEXT_CI,
    Stability            TEXT_CI,
    Storage              TEXT_CI,
    Preparation          TEXT_CI,
    Administration       TEXT_CI,
    PharmaForm           TEXT_CI,
    Route                TEXT_CI,
    isHighAlert          SMALLINT DEFAULT 0,
    isRefrigerated       SMALLINT DEFAULT 0,
    isGMAP               SMALLINT DEFAULT 0,
    SpecialPharmacy      SMALLINT DEFAULT 0,
    isVIP                SMALLINT DEFAULT 0,
    isPWD                SMALLINT DEFAULT 0,
    isPharmaDiscount     SMALLINT DEFAULT 0,
    isVATExempt          SMALLINT DEFAULT 0,
    IncludeInMasterRpt   SMALLINT DEFAULT 0,
    isMDRP               SMALLINT DEFAULT 0,
    MDRPDrugPrice        TEXT_CI,
    -- 1 for a PNF drug.
    PNF                  INTEGER DEFAULT 0,
    ExcludeInAutoMarkup  SMALLINT DEFAULT 0,
    Unrestricted         SMALLINT DEFAULT 0,
    LowLimit             NUMERIC(19,4),
    HighLimit            NUMERIC(19,4),
    PPMPCost             NUMERIC(19,6),
    -- Ceilings for the item's cost and for its selling price.
    MWP                  NUMERIC(19,6),
    MRP                  NUMERIC(19,6),
    isVA                 SMALLINT DEFAULT 0,
    VAMarkUpIn           NUMERIC(19,6),
    VAMarkUpOut          NUMERIC(19,6),
    HMOMarkUpIn          NUMERIC(19,6),
    HMOMarkUpOut         NUMERIC(19,6),
    isSpecialPrice       INTEGER DEFAULT 0,
    -- Set by receiving posting from the location the item was last received at.
    isVATABLEItem        SMALLINT DEFAULT 0,
    isPharmaceuticalItem SMALLINT DEFAULT 0,
    VAT                  INTEGER,
    SalesTax             NUMERIC(19,6),
    Freight              NUMERIC(19,4)
);
CREATE INDEX ix_tbInvMaster_ItemName ON tbInvMaster (ItemName);
CREATE INDEX ix_tbInvMaster_BarCode ON tbInvMaster (BarCode);
CREATE INDEX ix_tbInvMaster_SupplierID ON tbInvMaster (SupplierID);
CREATE INDEX ix_tbInvMaster_ItemClassificationID ON tbInvMaster (ItemClassificationID);

-- A copy of an item's row after each edit, with who saved it and when. The copy fills the
-- columns this table shares with tbInvMaster by name, so it carries all of them.
CREATE TABLE tbInvMaster_Log (
    UserID               TEXT_CI NOT NULL,
    TransDate            DATETIME NOT NULL,
    ItemID               TEXT_CI,
    ItemName             TEXT_CI,
    ItemDesc             TEXT_CI,
    BrandName            TEXT_CI,
    SupplierID           TEXT_CI,
    ManufacturerID       TEXT_CI,
    MarkupIn             NUMERIC(19,6),
    MarkupOut            NUMERIC(19,6),
    DownTime             DOUBLE PRECISION,
    ListCost             NUMERIC(19,6),
    AverageCost          NUMERIC(19,6),
    ItemClassificationID TEXT_CI,
    ItemStatus           INTEGER DEFAULT 0,
    UnitOfMeasureID      INTEGER,
    Packing              INTEGER,
    BarCode              TEXT_CI,
    MedicareType         TEXT_CI,
    MedicareCategory     TEXT_CI,
    NM_MedicareType      TEXT_CI,
    NM_MedicareCategory  TEXT_CI,
    IncludeInStatement   INTEGER,
    OralInject           TEXT_CI,
    IsSeniorDiscounted   SMALLINT DEFAULT 0,
    WithLOTNumber        SMALLINT DEFAULT 0,
    GLCode               TEXT_CI,
    SubClass             TEXT_CI,
    ItemCategory         TEXT_CI,
    ItemClass            TEXT_CI,
    WithByProduct        SMALLINT DEFAULT 0,
    GroupCode            INTEGER,
    MacDiscAmount        NUMERIC(19,4),
    MacDiscPercent       NUMERIC(19,6),
    MacQuantity          NUMERIC(19,4),
    ExpiryDate           DATE,
    FixedPrice           NUMERIC(19,6),
    FixedCharge          NUMERIC(19,6),
    FixedEmp             NUMERIC(19,6),
    OldItemID            TEXT_CI,
    IsMerovan            SMALLINT DEFAULT 0,
    IsHMO                SMALLINT DEFAULT 0,
    DOHCode              TEXT_CI,
    AntibioticClassID    TEXT_CI,
    AntimicrobialClassID INTEGER,
    KitID                TEXT_CI,
    GenericID            TEXT_CI,
    PrescriptionID       TEXT_CI,
    MotherItemCode       TEXT_CI,
    WithContract         SMALLINT DEFAULT 0,
    ContractDate         TEXT_CI,
    Indication           TEXT_CI,
    Dosage               TEXT_CI,
    SpecPrec             TEXT_CI,
    AdvReac              TEXT_CI,
    Interaction          TEXT_CI,
    Preg                 TEXT_CI,
    PrePostAdv           TEXT_CI,
    Reconstitution       TEXT_CI,
    Stability            TEXT_CI,
    Storage              TEXT_CI,
    Preparation          TEXT_CI,
    Administration       TEXT_CI,
    PharmaForm           TEXT_CI,
    Route                TEXT_CI,
    isHighAlert          SMALLINT DEFAULT 0,
    isRefrigerated       SMALLINT DEFAULT 0,
    isGMAP               SMALLINT DEFAULT 0,
    SpecialPharmacy      SMALLINT DEFAULT 0,
    isVIP                SMALLINT DEFAULT 0,
    isPWD                SMALLINT DEFAULT 0,
    isPharmaDiscount     SMALLINT DEFAULT 0,
    isVATExempt          SMALLINT DEFAULT 0,
    IncludeInMasterRpt   SMALLINT DEFAULT 0,
    isMDRP               SMALLINT DEFAULT 0,
    MDRPDrugPrice        TEXT_CI,
    PNF                  INTEGER DEFAULT 0,
    ExcludeInAutoMarkup  SMALLINT DEFAULT 0,
    Unrestricted         SMALLINT DEFAULT 0,
    LowLimit             NUMERIC(19,4),
    HighLimit            NUMERIC(19,4),
    PPMPCost             NUMERIC(19,6),
    MWP                  NUMERIC(19,6),
    MRP                  NUMERIC(19,6),
    isVA                 SMALLINT DEFAULT 0,
    VAMarkUpIn           NUMERIC(19,6),
    VAMarkUpOut          NUMERIC(19,6),
    HMOMarkUpIn          NUMERIC(19,6),
    HMOMarkUpOut         NUMERIC(19,6),
    isSpecialPrice       INTEGER DEFAULT 0,
    isVATABLEItem        SMALLINT DEFAULT 0,
    isPharmaceuticalItem SMALLINT DEFAULT 0,
    VAT                  INTEGER,
    SalesTax             NUMERIC(19,6),
    Freight              NUMERIC(19,4)
);
CREATE INDEX ix_tbInvMaster_Log_ItemID_TransDate ON tbInvMaster_Log (ItemID, TransDate);

-- Generic drug names, kept by the formulary. Status '0' marks a name offered for picking.
-- The code is text so that it joins the item master and the formulary tree, which hold it as text.
CREATE TABLE tbForGeneric (
    GenericID        TEXT_CI NOT NULL PRIMARY KEY,
    GenericName      TEXT_CI,
    Status           TEXT_CI,
    ClassificationID TEXT_CI
);

-- Drug classifications of the formulary; reached from a generic by its code or through the
-- classification's node in the formulary tree.
CREATE TABLE tbForClassification (
    ClassificationID   TEXT_CI,
    ClassificationName TEXT_CI,
    Node_Key           TEXT_CI
);

-- The HMO mark-up in percent; the item window takes the first row.
CREATE TABLE tbInvHMOMarkUp (
    HMOMarkup NUMERIC(19,6)
);

-- The asset register's item categories. The inventory keeps none of its own data here; the
-- table exists so that the sibling database is complete on a new installation.
CREATE TABLE FixedAsset.tb_ItemCategory (
    CategoryID   TEXT_CI NOT NULL PRIMARY KEY,
    CategoryName TEXT_CI
);
