# Cross-build for 32-bit Windows with Debian's MinGW-w64 toolchain
# (packages gcc-mingw-w64-i686, g++-mingw-w64-i686, binutils-mingw-w64-i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)

set(PELORIN_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${PELORIN_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PELORIN_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${PELORIN_MINGW_TRIPLET}-windres)
set(CMAKE_DLLTOOL ${PELORIN_MINGW_TRIPLET}-dlltool)

# Floating point as on x86-64: double arithmetic in SSE2 registers, rounded to double
# after every operation, instead of the x87 unit's extended precision, so that the
# 32-bit engine truncates the same values as the 64-bit and Linux builds.
# (-ffp-contract=off, which forbids fused multiply-adds, comes from CompilerSettings.)
# Windows guarantees a 32-bit caller only 4-byte stack alignment; telling the compiler
# so makes functions that keep SSE values on the stack realign it themselves.
set(PELORIN_MINGW_I686_FLAGS "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
set(CMAKE_C_FLAGS_INIT "${PELORIN_MINGW_I686_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${PELORIN_MINGW_I686_FLAGS}")

set(CMAKE_FIND_ROOT_PATH /usr/${PELORIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
