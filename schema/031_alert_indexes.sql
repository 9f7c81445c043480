-- The alerts' indexes carry the item and its status too, so that an alert reads the index
-- alone and stops at the first row it may announce.
DROP INDEX ix_tbInvent_ForOrder;
CREATE INDEX ix_tbInvent_ForOrder ON tbInvent (LocationID, ItemID, ItemStatus)
    WHERE MinStockLevel > 0 AND (OnHand IS NULL OR OnHand <= MinStockLevel);

DROP INDEX ix_tbInvent_Expiring;
CREATE INDEX ix_tbInvent_Expiring ON tbInvent (LocationID, ExpiryDate, ItemID, ItemStatus)
    WHERE OnHand > 0;
