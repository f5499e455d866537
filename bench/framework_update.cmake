vorlin_bench(framework_update vorlin_framework vorlin_engine CURL::libcurl PkgConfig::HTTPLIB OpenSSL::SSL
  OpenSSL::Crypto Threads::Threads)
# The loopback content server is test code, and the benchmark build has no test support library: compile it in.
target_sources(bench_framework_update PRIVATE ${PROJECT_SOURCE_DIR}/tests/peers/HttpPeer.cpp
  ${PROJECT_SOURCE_DIR}/tests/peers/ContentServer.cpp)
target_include_directories(bench_framework_update PRIVATE ${PROJECT_SOURCE_DIR}/tests)
