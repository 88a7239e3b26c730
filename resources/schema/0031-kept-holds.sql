-- The kept tables a write to many lines moves once for the whole set: while their names are here
-- (inside that write's transaction only) their triggers leave them alone.
CREATE TABLE IF NOT EXISTS KEPTHOLD (T TEXT PRIMARY KEY);
