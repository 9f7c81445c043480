-- Location selling-price updates. The hand-over rows carry the key of the connection that wrote
-- them, so an update applies only its own marks; rows written without one (the item-per-location
-- window's) keep the empty key.
ALTER TABLE tbInvUpdatePrice ADD COLUMN SessionID TEXT_CI NOT NULL DEFAULT '';
CREATE INDEX ix_tbInvUpdatePrice_SessionID ON tbInvUpdatePrice (SessionID);

-- Which price list a recorded price change belongs to: 1 regular, 2 HMO, 3 VA.
ALTER TABLE tbInvChangePrice ADD COLUMN PriceKind SMALLINT NOT NULL DEFAULT 1;

-- The proposed prices of the last computation per price list, location and item, with the
-- reason an item is left alone: 1 excluded and no mark-up, 2 excluded, 3 no mark-up, empty none.
CREATE TABLE tbInvProposedPrice (
    PriceKind     SMALLINT NOT NULL,
    LocationID    TEXT_CI NOT NULL,
    ItemID        TEXT_CI NOT NULL,
    NewPriceIn    NUMERIC(19,6),
    NewPriceOut   NUMERIC(19,6),
    ExclusionCode TEXT_CI,
    PRIMARY KEY (PriceKind, LocationID, ItemID)
);
