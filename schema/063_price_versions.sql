-- Room-class prices, room-class mark-ups and card discounts carry a version too: their windows
-- save what they loaded, and a save must not overwrite what another workstation changed
-- meanwhile. An item's room-class prices at a location are replaced whole: their rows share the
-- version of the save that wrote them.
ALTER TABLE tbInvSocialize ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvSocialize_HMO ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE BUILD_FILE.TbCoRoomClass ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbPharmaDiscountedItems ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
-- A proposed selling price remembers the version of the item at the location it was computed
-- from: applying it after another workstation changed that row would overwrite the change.
ALTER TABLE tbInvProposedPrice ADD COLUMN BasisVersion INTEGER;
