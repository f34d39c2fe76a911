# Tests of the ledger windows (tillora_add_test ...)
