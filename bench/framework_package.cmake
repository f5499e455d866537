vorlin_bench(framework_package vorlin_framework vorlin_engine PkgConfig::LIBZIP ZLIB::ZLIB)
