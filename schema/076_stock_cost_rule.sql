-- The stock cost rule read one way by the view, the ledger and the kits: IsCanConvert counts
-- when it is not 0, and a location average of 0 is none kept (the item master's values it), as
-- the ledger's moving average takes it.
DROP VIEW vwInvStockCost;
CREATE VIEW vwInvStockCost AS
SELECT i.LocationID, i.ItemID,
       CASE WHEN EXISTS (SELECT 1 FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0)
            THEN COALESCE(NULLIF(i.AverageCost, 0), m.AverageCost)
            ELSE m.AverageCost END AS AverageCost
FROM tbInvent i
LEFT JOIN tbInvMaster m ON m.ItemID = i.ItemID;
