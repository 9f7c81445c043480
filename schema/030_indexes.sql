-- Indexes the main window's alerts and the lists need at hospital scale: hundreds of thousands
-- of item-per-location rows and millions of stock-card rows.

-- The for-order alert asks every few seconds whether any item at the user's locations is at or
-- below its minimum level. This index holds only such rows, so the answer looks at a handful
-- of rows however many items a location carries. The alert's query states the two conditions
-- word for word as here: that is how the database sees that the index holds its rows.
CREATE INDEX ix_tbInvent_ForOrder ON tbInvent (LocationID, ItemID)
    WHERE MinStockLevel > 0 AND (OnHand IS NULL OR OnHand <= MinStockLevel);

-- The expiry alert: stock on hand at a location by expiry date. Rows with nothing on hand keep
-- their old expiry dates for years and are left out.
CREATE INDEX ix_tbInvent_Expiring ON tbInvent (LocationID, ExpiryDate) WHERE OnHand > 0;

-- The movements of every location over a period (consignment sales, reports by date).
CREATE INDEX ix_tbInvStockCard_TransDate ON tbInvStockCard (TransDate);
