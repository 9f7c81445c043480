-- The stock inquiry finds a location's items by the beginning of their name or of their code.
-- On PostgreSQL both are compared folded, and the name's folded prefix index has its match
-- here for the code, so that either condition is read from an index and the matches of a
-- short text, a few thousand among a hundred thousand items, are all that is sorted.
POSTGRES_ONLY CREATE INDEX ix_tbInvMaster_ItemID_Prefix
    ON tbInvMaster (lower(CAST(ItemID AS TEXT)) text_pattern_ops);
