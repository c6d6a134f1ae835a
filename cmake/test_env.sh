#!/bin/sh
# Runs a test executable in the environment every test is pinned to: zone,
# locale and hash seed, software OpenGL with few rasteriser threads, OpenAL's
# null output and Qt's offscreen platform. A test that needs another value
# sets it itself.
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_HASH_SEED=0
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 ALSOFT_DRIVERS=null
export QT_QPA_PLATFORM="${ZB_TEST_QPA_PLATFORM:-offscreen}"
exec "$@"
