vorlin_bench(framework_lua vorlin_framework vorlin_engine PkgConfig::LUA)
