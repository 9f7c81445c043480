-- The trigram table compares the folded names as it holds them: its own folding would go
-- further (a long s as s) and find names PostgreSQL's lower() keeps apart.
SQLITE_ONLY DROP TABLE tbInvMasterNameSearch;
SQLITE_ONLY CREATE VIRTUAL TABLE tbInvMasterNameSearch
    USING fts5(ItemID UNINDEXED, ItemName, tokenize = 'trigram case_sensitive 1');
SQLITE_ONLY INSERT INTO tbInvMasterNameSearch (rowid, ItemID, ItemName)
    SELECT K.SearchID, M.ItemID, lower(replace(M.ItemName, '''', ''))
    FROM tbInvMasterNameKey K JOIN tbInvMaster M ON M.ItemID = K.ItemID;
