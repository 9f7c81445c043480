-- Kits and child items: the kit types (packages), the component items of each kit, and the
-- further child items a mother item converts into at a location.

-- KitID holds the digits of a whole number; the package item points to it from the item
-- master. Active 'I' is inactive; NULL counts as active.
CREATE TABLE tbInvKit (
    KitID  TEXT_CI NOT NULL PRIMARY KEY,
    Kit    TEXT_CI,
    Active TEXT_CI
);
CREATE INDEX ix_tbInvKit_Kit ON tbInvKit (Kit);

-- A kit holds an item once; components are set inactive (Status 1), never deleted.
CREATE TABLE tbInvKitItems (
    KitID     TEXT_CI NOT NULL,
    ItemID    TEXT_CI NOT NULL,
    Quantity  NUMERIC(19,4),
    Status    SMALLINT NOT NULL DEFAULT 0,
    ListCost  NUMERIC(19,6),
    ForRetail TEXT_CI,
    PRIMARY KEY (KitID, ItemID)
);
CREATE INDEX ix_tbInvKitItems_ItemID ON tbInvKitItems (ItemID);

-- A mother item's list at one location is rewritten whole on each save, so no key.
CREATE TABLE tbInvChildItems (
    LocationID   TEXT_CI NOT NULL,
    MotherItemID TEXT_CI NOT NULL,
    ChildItemID  TEXT_CI NOT NULL
);
CREATE INDEX ix_tbInvChildItems_MotherItemID_LocationID ON tbInvChildItems (MotherItemID, LocationID);
