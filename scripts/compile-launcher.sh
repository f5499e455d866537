#!/bin/sh
# The compiler launcher of the builds: ccache for every compile but the precompiled headers. A precompiled
# header records the absolute paths of the headers it read, so one made in another checkout and handed out
# by the shared cache (its base_dir makes the compiles look alike) would pull that checkout's headers in
# beside this one's.
case "$*" in
  *cmake_pch.hxx.gch* | *cmake_pch.hxx.pch*) exec "$@" ;;
esac
# The bind files compile against a precompiled Bind.h; ccache caches such compiles only when told to leave
# the header's macros and time stamps to it.
export CCACHE_SLOPPINESS=pch_defines,time_macros
exec ccache "$@"
