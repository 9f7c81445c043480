-- A proposed selling price remembers the figures it was computed from: the item's average, list
-- cost and packing, and the mark-ups and prices of its list at the location. Applying it is
-- refused when one of those changed since, and no longer when the row only moved stock (every
-- movement moves the row's version). Proposals computed before keep their version as their
-- basis (BasisRead 0) until they are computed anew.
ALTER TABLE tbInvProposedPrice ADD COLUMN BasisRead SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE tbInvProposedPrice ADD COLUMN BasisAverageCost NUMERIC(19,6);
ALTER TABLE tbInvProposedPrice ADD COLUMN BasisListCost NUMERIC(19,6);
ALTER TABLE tbInvProposedPrice ADD COLUMN BasisPacking INTEGER;
ALTER TABLE tbInvProposedPrice ADD COLUMN BasisMarkupIn NUMERIC(19,6);
ALTER TABLE tbInvProposedPrice ADD COLUMN BasisMarkupOut NUMERIC(19,6);
ALTER TABLE tbInvProposedPrice ADD COLUMN BasisPriceIn NUMERIC(19,6);
ALTER TABLE tbInvProposedPrice ADD COLUMN BasisPriceOut NUMERIC(19,6);
