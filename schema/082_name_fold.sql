-- Names are compared folded one letter for one (the Turkish I with a dot as i, a capital sharp s
-- as the small one), as PostgreSQL's lower() folds them. SQLite's lower() is the program's own
-- fold, so its searches' index and trigram table hold the names so folded: the index answers a
-- beginning as a range of the folded text, the trigram table a text held anywhere.
SQLITE_ONLY CREATE INDEX ix_tbInvMaster_ItemName_Folded
    ON tbInvMaster (lower(replace(ItemName, '''', '')));
SQLITE_ONLY DROP INDEX ix_tbInvMaster_ItemName_Bare;
SQLITE_ONLY UPDATE tbInvMasterNameSearch SET ItemName = lower(ItemName);
SQLITE_ONLY DROP TRIGGER tr_tbInvMaster_NameSearch_Insert;
SQLITE_ONLY DROP TRIGGER tr_tbInvMaster_NameSearch_Update;
SQLITE_ONLY CREATE TRIGGER tr_tbInvMaster_NameSearch_Insert AFTER INSERT ON tbInvMaster
BEGIN
    INSERT INTO tbInvMasterNameKey (ItemID) VALUES (NEW.ItemID);
    INSERT INTO tbInvMasterNameSearch (rowid, ItemID, ItemName)
        SELECT SearchID, NEW.ItemID, lower(replace(NEW.ItemName, '''', ''))
        FROM tbInvMasterNameKey WHERE ItemID = NEW.ItemID;
END;
SQLITE_ONLY CREATE TRIGGER tr_tbInvMaster_NameSearch_Update
    AFTER UPDATE OF ItemID, ItemName ON tbInvMaster
BEGIN
    DELETE FROM tbInvMasterNameSearch
        WHERE rowid = (SELECT SearchID FROM tbInvMasterNameKey WHERE ItemID = OLD.ItemID);
    UPDATE tbInvMasterNameKey SET ItemID = NEW.ItemID WHERE ItemID = OLD.ItemID;
    INSERT INTO tbInvMasterNameSearch (rowid, ItemID, ItemName)
        SELECT SearchID, NEW.ItemID, lower(replace(NEW.ItemName, '''', ''))
        FROM tbInvMasterNameKey WHERE ItemID = NEW.ItemID;
END;

-- PostgreSQL's index of the beginnings already holds lower(); it keeps its place under the name
-- SQLite's takes.
POSTGRES_ONLY ALTER INDEX ix_tbInvMaster_ItemName_Bare RENAME TO ix_tbInvMaster_ItemName_Folded;
