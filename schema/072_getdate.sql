-- GETDATE() on PostgreSQL: the server's local date and time cut to the second, not rounded. A
-- moment rounded up could stand after a posting stamped by the statement's clock later in the
-- same second (the stock ledger's server moment cuts as SQLite's GETDATE does), and a count
-- would then count that posting twice. SQLite's GETDATE is the program's own.
POSTGRES_ONLY CREATE OR REPLACE FUNCTION getdate() RETURNS timestamp LANGUAGE sql STABLE AS
    $$SELECT date_trunc('second', LOCALTIMESTAMP)$$;
