# Sources of the stock_in windows (target_sources(tl_goods PRIVATE ...))
