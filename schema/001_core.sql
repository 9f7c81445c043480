-- The application core's tables: the installation's one hospital row, the feature switches,
-- and the login system's user table (a sibling database).

CREATE TABLE tbHospitalInfo (
    Company                      TEXT_CI,
    Address1                     TEXT_CI,
    ClientName                   TEXT_CI,
    POMonthsToDeliver            NUMERIC(9,2),
    MinimumOrAverage             SMALLINT,
    isPOEntered                  SMALLINT,
    isWDNumberEntered            SMALLINT,
    VAT                          NUMERIC(9,4),
    isWDPerLocation              SMALLINT,
    isPORePrint                  SMALLINT,
    isListCost                   SMALLINT,
    isZeroVoucher                SMALLINT,
    isMerovanMarkUp              SMALLINT,
    IsCanConvert                 SMALLINT,
    IsAllowMultiPO               SMALLINT,
    IsCanCovertKit               SMALLINT,
    IsPOAllRights                SMALLINT,
    IsRIVAllRights               SMALLINT,
    IsRRAllRights                SMALLINT,
    IsApproveCorrection          SMALLINT,
    IsLoadProgram                SMALLINT,
    IsWDEntered                  SMALLINT,
    IsRSAutomatic                SMALLINT,
    IsUpdateWDPostingDate        SMALLINT,
    IsPrintRRWithCorrection      SMALLINT,
    IsRIVSupplier                SMALLINT,
    isAllowChangeSupplierPREntry SMALLINT,
    IsHasValidation              SMALLINT,
    IsRRDecimal                  SMALLINT,
    RRDecimalPoint               SMALLINT
);

CREATE TABLE tbInvSwitch (
    IDKey    TEXT_CI NOT NULL PRIMARY KEY,
    KeyValue INTEGER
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
