-- The item lookup finds items by the beginning of their name, or of their generic drug's name,
-- among a hundred thousand; the code lookup finds generics by name.

CREATE INDEX ix_tbInvMaster_GenericID ON tbInvMaster (GenericID);
CREATE INDEX ix_tbForGeneric_GenericName ON tbForGeneric (GenericName);

-- PostgreSQL compares citext through lower(), and no index on the column itself can answer
-- LIKE; these index the folded text with pattern operators, so a prefix is an index range
-- whatever the database's collation. SQLite's LIKE uses the columns' NOCASE indexes instead.
POSTGRES_ONLY CREATE INDEX ix_tbInvMaster_ItemName_Prefix
    ON tbInvMaster (lower(CAST(ItemName AS TEXT)) text_pattern_ops);
POSTGRES_ONLY CREATE INDEX ix_tbForGeneric_GenericName_Prefix
    ON tbForGeneric (lower(CAST(GenericName AS TEXT)) text_pattern_ops);
