find_package(PkgConfig REQUIRED)

# The modifier
find_package(TBB REQUIRED)
find_package(Boost REQUIRED)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4) # FLANN is used as headers, which call LZ4
find_library(VORO_ARCHIVE libvoro++.a REQUIRED)

# The stand-in host and the runner
find_package(tinyobjloader REQUIRED)
find_package(CLI11 REQUIRED)
find_package(nlohmann_json REQUIRED)
pkg_check_modules(Cairo REQUIRED IMPORTED_TARGET cairo)

# Tests and benchmark
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)
