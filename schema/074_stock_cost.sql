-- The average that values an item's stock at a location, for every report that values stock:
-- the location's own where locations keep their own (IsCanConvert), the item master's otherwise.
-- Without IsCanConvert a receipt moves only the master's average, and the location's figure is
-- whatever it held before. A location that has never held an average of its own takes the
-- master's. Joined on LocationID and ItemID, it reads the stock row by its key.
CREATE VIEW vwInvStockCost AS
SELECT i.LocationID, i.ItemID,
       CASE WHEN EXISTS (SELECT 1 FROM tbHospitalInfo h WHERE h.IsCanConvert = 1)
            THEN COALESCE(i.AverageCost, m.AverageCost)
            ELSE m.AverageCost END AS AverageCost
FROM tbInvent i
LEFT JOIN tbInvMaster m ON m.ItemID = i.ItemID;
