-- A kit type and a mother item's child list carry a version too: their windows save what they
-- loaded, and a save must not overwrite what another workstation saved meanwhile. A child list
-- is replaced whole: its rows share the version of the save that wrote them.
ALTER TABLE tbInvKit ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvChildItems ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
