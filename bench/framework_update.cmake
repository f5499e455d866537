vorlin_bench(framework_update vorlin_framework vorlin_engine CURL::libcurl PkgConfig::HTTPLIB OpenSSL::SSL
  OpenSSL::Crypto Threads::Threads)
