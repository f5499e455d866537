vorlin_bench(framework_network vorlin_framework vorlin_engine Boost::headers OpenSSL::SSL OpenSSL::Crypto
  Threads::Threads)
