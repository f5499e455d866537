vorlin_bench(framework_crypto vorlin_framework PkgConfig::NETTLE)
