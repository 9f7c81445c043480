-- Purchase order entry: the order-number counter always has its one row, so that two
-- workstations saving their first order at once both update that row (the second waits for the
-- first's commit) instead of each inserting a row of its own. POYear 0 means no order was
-- numbered yet; the first order of a year starts again at 1.
INSERT INTO ponumnew (POYear, PONumber) SELECT 0, 0 WHERE NOT EXISTS (SELECT 1 FROM ponumnew);

-- The register's re-order list looks back-ordered lines up by the order that reordered them.
CREATE INDEX ix_tbInvPODetails_RePONumber ON tbInvPODetails (RePONumber);
