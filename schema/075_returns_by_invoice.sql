-- Returns are counted against the invoice and supplier they go back on, at every save and
-- posting of a return and in the return window; without this index each count read every
-- receiving header.
CREATE INDEX ix_tbInvRRHeader_DocNum_SupplierID ON tbInvRRHeader (DocNum, SupplierID);
