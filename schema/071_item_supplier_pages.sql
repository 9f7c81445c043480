-- The item supplier window lists every item by name and description, a page at a time, a
-- missing text sorting as an empty one: with an index in that order each page is read from
-- where the last one ended. Its order by code reads the primary key.
SQLITE_ONLY CREATE INDEX ix_tbInvMaster_SupplierListOrder ON tbInvMaster (
    COALESCE(ItemName, '') COLLATE NOCASE, COALESCE(ItemDesc, '') COLLATE NOCASE, ItemID);
POSTGRES_ONLY CREATE INDEX ix_tbInvMaster_SupplierListOrder ON tbInvMaster (
    lower(CAST(COALESCE(ItemName, '') AS TEXT)), lower(CAST(COALESCE(ItemDesc, '') AS TEXT)),
    ItemID);
