vorlin_bench(config_load vorlin_config PkgConfig::NETTLE)
