-- An average of 0 is a figure: goods that cost nothing are held at nothing. A location that
-- keeps no average of its own holds NULL, and the item master's values its stock. Before this,
-- a location's 0 was read as none: it becomes NULL, so that no stock changes its value.
UPDATE tbInvent SET AverageCost = NULL WHERE AverageCost = 0;
DROP VIEW vwInvStockCost;
CREATE VIEW vwInvStockCost AS
SELECT i.LocationID, i.ItemID,
       CASE WHEN EXISTS (SELECT 1 FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0)
            THEN COALESCE(i.AverageCost, m.AverageCost)
            ELSE m.AverageCost END AS AverageCost
FROM tbInvent i
LEFT JOIN tbInvMaster m ON m.ItemID = i.ItemID;
