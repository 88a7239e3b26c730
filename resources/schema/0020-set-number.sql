-- The number of the set a database belongs to, so that a backup carries it and a restore can
-- refuse another set's file. One row; the master keeps none. A set made before this step gets
-- its row when it is next opened, from the folder it lives in.
CREATE TABLE IF NOT EXISTS ZTBS (ZTBH INTEGER);
