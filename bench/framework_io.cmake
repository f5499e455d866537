vorlin_bench(framework_io vorlin_framework PkgConfig::NETTLE)
