-- The item lookup finds the items whose name, or whose generic drug's name, holds the text
-- anywhere, among a hundred thousand items. Neither engine's ordinary index answers that.

-- PostgreSQL: trigram indexes of the folded text, which answer LIKE '%text%' (pg_trgm is a
-- trusted extension: the database's owner may create it).
POSTGRES_ONLY CREATE EXTENSION IF NOT EXISTS pg_trgm;
POSTGRES_ONLY CREATE INDEX ix_tbInvMaster_ItemName_Trigram
    ON tbInvMaster USING gin (lower(CAST(ItemName AS TEXT)) gin_trgm_ops);
POSTGRES_ONLY CREATE INDEX ix_tbForGeneric_GenericName_Trigram
    ON tbForGeneric USING gin (lower(CAST(GenericName AS TEXT)) gin_trgm_ops);

-- SQLite: an FTS5 trigram table of the item names, kept by triggers. A table's own rowid may
-- change when the file is vacuumed, so the search rows are keyed by a number of their own.
SQLITE_ONLY CREATE TABLE tbInvMasterNameKey (
    SearchID INTEGER PRIMARY KEY,
    ItemID   TEXT COLLATE NOCASE NOT NULL UNIQUE
);
SQLITE_ONLY CREATE VIRTUAL TABLE tbInvMasterNameSearch
    USING fts5(ItemID UNINDEXED, ItemName, tokenize = 'trigram');
SQLITE_ONLY INSERT INTO tbInvMasterNameKey (ItemID) SELECT ItemID FROM tbInvMaster;
SQLITE_ONLY INSERT INTO tbInvMasterNameSearch (rowid, ItemID, ItemName)
    SELECT K.SearchID, M.ItemID, M.ItemName
    FROM tbInvMasterNameKey K JOIN tbInvMaster M ON M.ItemID = K.ItemID;
SQLITE_ONLY CREATE TRIGGER tr_tbInvMaster_NameSearch_Insert AFTER INSERT ON tbInvMaster
BEGIN
    INSERT INTO tbInvMasterNameKey (ItemID) VALUES (NEW.ItemID);
    INSERT INTO tbInvMasterNameSearch (rowid, ItemID, ItemName)
        SELECT SearchID, NEW.ItemID, NEW.ItemName FROM tbInvMasterNameKey
        WHERE ItemID = NEW.ItemID;
END;
SQLITE_ONLY CREATE TRIGGER tr_tbInvMaster_NameSearch_Update
    AFTER UPDATE OF ItemID, ItemName ON tbInvMaster
BEGIN
    DELETE FROM tbInvMasterNameSearch
        WHERE rowid = (SELECT SearchID FROM tbInvMasterNameKey WHERE ItemID = OLD.ItemID);
    UPDATE tbInvMasterNameKey SET ItemID = NEW.ItemID WHERE ItemID = OLD.ItemID;
    INSERT INTO tbInvMasterNameSearch (rowid, ItemID, ItemName)
        SELECT SearchID, NEW.ItemID, NEW.ItemName FROM tbInvMasterNameKey
        WHERE ItemID = NEW.ItemID;
END;
SQLITE_ONLY CREATE TRIGGER tr_tbInvMaster_NameSearch_Delete AFTER DELETE ON tbInvMaster
BEGIN
    DELETE FROM tbInvMasterNameSearch
        WHERE rowid = (SELECT SearchID FROM tbInvMasterNameKey WHERE ItemID = OLD.ItemID);
    DELETE FROM tbInvMasterNameKey WHERE ItemID = OLD.ItemID;
END;
