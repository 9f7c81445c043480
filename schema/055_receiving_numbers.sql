-- Receiving report numbers: each location draws its own, its RRPrefix followed by the next
-- value of this counter, taken inside the posting so two postings never share one.
ALTER TABLE tbInvLocation ADD COLUMN RRCounter INTEGER;
