-- Item names are found by their beginning with apostrophes left out on both sides, among a
-- hundred thousand items. SQLite's LIKE cannot use an index of an expression, so its searches
-- compare a range of this one (NOCASE, as the column compares); PostgreSQL's take the folded
-- text with pattern operators, which answer a beginning whatever the database's collation.
SQLITE_ONLY CREATE INDEX ix_tbInvMaster_ItemName_Bare
    ON tbInvMaster (replace(ItemName, '''', '') COLLATE NOCASE);
POSTGRES_ONLY CREATE INDEX ix_tbInvMaster_ItemName_Bare
    ON tbInvMaster (lower(replace(CAST(ItemName AS TEXT), '''', '')) text_pattern_ops);

-- No search compares the plain folded names any more: the trigram indexes of the item and
-- generic names, and the prefix index of the item name, only slow the saves down.
POSTGRES_ONLY DROP INDEX IF EXISTS ix_tbInvMaster_ItemName_Trigram;
POSTGRES_ONLY DROP INDEX IF EXISTS ix_tbForGeneric_GenericName_Trigram;
POSTGRES_ONLY DROP INDEX IF EXISTS ix_tbInvMaster_ItemName_Prefix;
