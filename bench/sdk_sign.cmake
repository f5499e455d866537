vorlin_bench(sdk_sign vorlin_sdk nlohmann_json::nlohmann_json PkgConfig::NETTLE)
