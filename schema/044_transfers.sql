-- A transfer's lines carry their place on the document, so that a conversion row names the
-- line it belongs to and a correction marks that one line only (two lines of one item are
-- otherwise indistinguishable).
ALTER TABLE tbInvWithdrawDetails ADD COLUMN LineNo INTEGER;
ALTER TABLE tbInvWDItemTransfer ADD COLUMN LineNo INTEGER;
ALTER TABLE tbInvWDKitItemTransfer ADD COLUMN LineNo INTEGER;
