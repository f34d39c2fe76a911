# Tests of the report windows (tillora_add_test ...)
