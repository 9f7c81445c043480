-- Names are searched with their apostrophes left out on both sides (a name typed O'Brien is
-- stored OBRIEN; rows from before keep theirs). PostgreSQL: a trigram index of the folded name
-- without apostrophes answers the supplier lists' and lookups' LIKE '%text%'. SQLite reads the
-- supplier table whole, as it did before.
POSTGRES_ONLY CREATE INDEX ix_tbInvSupplier_SupplierName_Search
    ON tbInvSupplier USING gin (lower(replace(CAST(SupplierName AS TEXT), '''', '')) gin_trgm_ops);
