-- The item lookup lists its matches a page at a time in the order of name, brand, description
-- and code, a missing text sorting as an empty one. An empty search lists the whole catalogue:
-- with the index in that order each page is read from where the last one ended, instead of a
-- hundred thousand items being read and sorted to show the next five hundred.
SQLITE_ONLY CREATE INDEX ix_tbInvMaster_LookupOrder ON tbInvMaster (
    COALESCE(ItemName, '') COLLATE NOCASE, COALESCE(BrandName, '') COLLATE NOCASE,
    COALESCE(ItemDesc, '') COLLATE NOCASE, ItemID);
POSTGRES_ONLY CREATE INDEX ix_tbInvMaster_LookupOrder ON tbInvMaster (
    lower(CAST(COALESCE(ItemName, '') AS TEXT)), lower(CAST(COALESCE(BrandName, '') AS TEXT)),
    lower(CAST(COALESCE(ItemDesc, '') AS TEXT)), ItemID);
