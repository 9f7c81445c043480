-- The transfer list shows the open transfers (no status) of the user's locations, newest
-- first: a few hundred among the hundreds of thousands a hospital posts over the years. This
-- index holds only those, so the list reads them without scanning the posted ones.
CREATE INDEX ix_tbInvWithdrawHeader_Open ON tbInvWithdrawHeader (LocationID, TransDate)
    WHERE Status IS NULL;
