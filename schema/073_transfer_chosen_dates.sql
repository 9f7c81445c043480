-- Whether the user picked a transfer's date. A date nobody picked is the moment of the save until
-- the transfer is posted, and the posting's own moment after: a window left open while a count
-- or another posting came in must not date the stock's move before them.
ALTER TABLE tbInvWithdrawHeader ADD COLUMN TransDateChosen SMALLINT NOT NULL DEFAULT 0;
