vorlin_bench(framework_network vorlin_framework vorlin_engine Boost::headers OpenSSL::SSL OpenSSL::Crypto
  Threads::Threads)
# The loopback game server is test code, and the benchmark build has no test support library: compile it in.
target_sources(bench_framework_network PRIVATE ${PROJECT_SOURCE_DIR}/tests/peers/WebSocketPeer.cpp
  ${PROJECT_SOURCE_DIR}/tests/peers/GameServerPeer.cpp)
target_include_directories(bench_framework_network PRIVATE ${PROJECT_SOURCE_DIR}/tests)
