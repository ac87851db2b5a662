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

# The tests, the stress program and the benchmark. The runner builds without them.
find_package(GTest QUIET)
find_package(benchmark QUIET)
if(GTest_FOUND AND benchmark_FOUND)
    set(VITRANE_TESTS ON CACHE INTERNAL "")
    include(GoogleTest)
else()
    set(VITRANE_TESTS OFF CACHE INTERNAL "")
    message(STATUS "GoogleTest or Google Benchmark is missing: building the runner alone")
endif()
