# Sources of the ledger windows (target_sources(tl_goods PRIVATE ...))
