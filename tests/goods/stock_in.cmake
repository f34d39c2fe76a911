# Tests of the stock_in windows (tillora_add_test ...)
