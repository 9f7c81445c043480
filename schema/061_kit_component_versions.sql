-- A kit's component carries a version too: its window saves what it loaded, and that save must
-- not overwrite a component another workstation changed meanwhile.
ALTER TABLE tbInvKitItems ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
