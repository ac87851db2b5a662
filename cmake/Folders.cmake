# Every folder is one target, made of all the sources below it.

function(vitrane_sources variable folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# vitrane_library(FOLDER STATIC|SHARED|MODULE [PUBLIC target...] [PRIVATE target...])
# Makes the target vitrane_FOLDER, without any main.cpp. Includes name their folder: "geometry/point.h".
function(vitrane_library folder kind)
    vitrane_sources(sources ${folder})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(vitrane_${folder} ${kind} ${sources})
    target_include_directories(vitrane_${folder} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(vitrane_${folder} ${ARGN})
endfunction()

# vitrane_tests(FOLDER target...)
# Makes the program FOLDER_tests; CTest runs each of its tests in a process of its own.
function(vitrane_tests folder)
    vitrane_sources(sources ${folder})
    add_executable(${folder}_tests ${sources})
    target_link_libraries(${folder}_tests PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${folder}_tests TEST_PREFIX ${folder}. DISCOVERY_MODE PRE_TEST
                         DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()
