-- Names are searched with their apostrophes left out on both sides (a name typed O'Brien is
-- stored OBRIEN; rows from before keep theirs). The searches' indexes hold the names so.

-- PostgreSQL: trigram indexes of the folded names without apostrophes, which answer
-- LIKE '%text%'.
POSTGRES_ONLY CREATE INDEX ix_tbInvMaster_ItemName_Search
    ON tbInvMaster USING gin (lower(replace(CAST(ItemName AS TEXT), '''', '')) gin_trgm_ops);
POSTGRES_ONLY CREATE INDEX ix_tbForGeneric_GenericName_Search
    ON tbForGeneric USING gin (lower(replace(CAST(GenericName AS TEXT), '''', '')) gin_trgm_ops);
POSTGRES_ONLY CREATE INDEX ix_tbInvSupplier_SupplierName_Search
    ON tbInvSupplier USING gin (lower(replace(CAST(SupplierName AS TEXT), '''', '')) gin_trgm_ops);

-- SQLite: the trigram table of the item names holds them without apostrophes.
SQLITE_ONLY UPDATE tbInvMasterNameSearch SET ItemName = replace(ItemName, '''', '')
    WHERE instr(ItemName, '''') > 0;
SQLITE_ONLY DROP TRIGGER tr_tbInvMaster_NameSearch_Insert;
SQLITE_ONLY DROP TRIGGER tr_tbInvMaster_NameSearch_Update;
SQLITE_ONLY CREATE TRIGGER tr_tbInvMaster_NameSearch_Insert AFTER INSERT ON tbInvMaster
BEGIN
    INSERT INTO tbInvMasterNameKey (ItemID) VALUES (NEW.ItemID);
    INSERT INTO tbInvMasterNameSearch (rowid, ItemID, ItemName)
        SELECT SearchID, NEW.ItemID, replace(NEW.ItemName, '''', '') FROM tbInvMasterNameKey
        WHERE ItemID = NEW.ItemID;
END;
SQLITE_ONLY CREATE TRIGGER tr_tbInvMaster_NameSearch_Update
    AFTER UPDATE OF ItemID, ItemName ON tbInvMaster
BEGIN
    DELETE FROM tbInvMasterNameSearch
        WHERE rowid = (SELECT SearchID FROM tbInvMasterNameKey WHERE ItemID = OLD.ItemID);
    UPDATE tbInvMasterNameKey SET ItemID = NEW.ItemID WHERE ItemID = OLD.ItemID;
    INSERT INTO tbInvMasterNameSearch (rowid, ItemID, ItemName)
        SELECT SearchID, NEW.ItemID, replace(NEW.ItemName, '''', '') FROM tbInvMasterNameKey
        WHERE ItemID = NEW.ItemID;
END;
