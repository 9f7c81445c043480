-- The application core's tables: the installation's one hospital row, the feature switches,
-- the user activity log, the Merovan mark-up, and the sibling databases' tables the program
-- reads (the login system's users, the patient data's government flag).

-- One row. Flags read NULL as false; the settings window rewrites the numeric settings.
CREATE TABLE tbHospitalInfo (
    Company                      TEXT_CI,
    Address1                     TEXT_CI,
    ClientName                   TEXT_CI,
    POMonthsToDeliver            NUMERIC(19,4),
    MinimumOrAverage             SMALLINT DEFAULT 0,
    isPOEntered                  SMALLINT DEFAULT 0,
    isWDNumberEntered            SMALLINT DEFAULT 0,
    VAT                          NUMERIC(19,6),
    isWDPerLocation              SMALLINT DEFAULT 0,
    isPORePrint                  SMALLINT DEFAULT 0,
    isListCost                   SMALLINT DEFAULT 0,
    isZeroVoucher                SMALLINT DEFAULT 0,
    isMerovanMarkUp              SMALLINT DEFAULT 0,
    IsCanConvert                 SMALLINT DEFAULT 0,
    IsAllowMultiPO               SMALLINT DEFAULT 0,
    IsCanCovertKit               SMALLINT DEFAULT 0,
    IsPOAllRights                SMALLINT DEFAULT 0,
    IsRIVAllRights               SMALLINT DEFAULT 0,
    IsRRAllRights                SMALLINT DEFAULT 0,
    IsApproveCorrection          SMALLINT DEFAULT 0,
    IsLoadProgram                SMALLINT DEFAULT 0,
    IsWDEntered                  SMALLINT DEFAULT 0,
    IsRSAutomatic                SMALLINT DEFAULT 0,
    IsUpdateWDPostingDate        SMALLINT DEFAULT 0,
    IsPrintRRWithCorrection      SMALLINT DEFAULT 0,
    IsRIVSupplier                SMALLINT DEFAULT 0,
    -- Older databases lack this column; the start-up reads it only where it exists.
    isAllowChangeSupplierPREntry SMALLINT DEFAULT 0,
    IsHasValidation              SMALLINT DEFAULT 0,
    IsRRDecimal                  SMALLINT DEFAULT 0,
    RRDecimalPoint               INTEGER,
    -- Ceiling buffer in months.
    SSL                          NUMERIC(19,4),
    ForOrderRounding             NUMERIC(19,4),
    -- Expiry warning horizon in months.
    NumOfMonths                  INTEGER,
    -- Log-in to the health department's stock-balance upload.
    DOHUserName                  TEXT_CI,
    DOHPassword                  TEXT_CI,
    -- Kept as typed: the settings window passes it as text and shows NULL as empty.
    PostingDateInterval          TEXT_CI,
    -- The hospital's default signatories: employee codes of the receiving and validating officers.
    ReceivingOfficerID           TEXT_CI,
    ValidatingOfficerID          TEXT_CI
);

-- KeyValue NULL means the switch is not set, which differs from 0 (off) for the loader.
CREATE TABLE tbInvSwitch (
    IDKey    TEXT_CI NOT NULL PRIMARY KEY,
    KeyValue INTEGER
);

-- Every login, logout, opening of a main window and change of a document or master record.
CREATE TABLE tbInvUserLog (
    LogID        SERIAL_PK,
    EmployeeCode TEXT_CI NOT NULL,
    Module       TEXT_CI NOT NULL DEFAULT '',
    Remarks      TEXT_CI NOT NULL DEFAULT '',
    TransDate    DATETIME NOT NULL
);
CREATE INDEX ix_tbInvUserLog_EmployeeCode_TransDate ON tbInvUserLog (EmployeeCode, TransDate);

-- The foundation mark-up of one client, in percent; the program reads the first row.
CREATE TABLE tbPharmaMerovanMarkup (
    Markup NUMERIC(19,6)
);

-- Passwords are kept enciphered and compared exactly, so that column is case-sensitive.
CREATE TABLE PASSWORD.tbPasswordMain (
    EmployeeId   TEXT_CI NOT NULL PRIMARY KEY,
    EmployeeName TEXT_CI NOT NULL DEFAULT '',
    Password     TEXT NOT NULL DEFAULT '',
    DepartmentID TEXT_CI,
    Right_Code1  TEXT_CI,
    Right_Code2  TEXT_CI,
    IsUserAdmin  SMALLINT NOT NULL DEFAULT 0
);

-- Only "Y" or "1" marks a government hospital; anything else, NULL included, does not.
CREATE TABLE PATIENT_DATA.tbHospitalInfo (
    IsGovernment TEXT_CI
);

-- The hospital's employees who sign documents (requested, approved, received, validated by).
-- Inactive employees stay for old documents but are offered only where every employee is asked for.
CREATE TABLE tbInvEmployee (
    EmployeeID TEXT_CI NOT NULL PRIMARY KEY,
    LastName   TEXT_CI NOT NULL DEFAULT '',
    FirstName  TEXT_CI NOT NULL DEFAULT '',
    MiddleName TEXT_CI NOT NULL DEFAULT '',
    Position   TEXT_CI NOT NULL DEFAULT '',
    Active     SMALLINT NOT NULL DEFAULT 1
);
CREATE INDEX ix_tbInvEmployee_LastName ON tbInvEmployee (LastName, FirstName);
