# Every folder is one target, made of all the sources below it.

function(vitrane_sources variable folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# vitrane_include_root(TARGET FOLDER)
# Includes name their folder: "geometry/point.h". A folder's include root is a folder of the build
# that holds a link to that folder alone, so a target finds the headers of the folders it depends
# on and the compiler refuses the others, whatever else lies beside them in the sources.
function(vitrane_include_root target folder)
    set(root ${PROJECT_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# vitrane_library(FOLDER STATIC|SHARED|MODULE [PUBLIC target...] [PRIVATE target...])
# Makes the target vitrane_FOLDER, without any main.cpp. It sees its own headers and those of the
# targets it links to.
function(vitrane_library folder kind)
    vitrane_sources(sources ${folder})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(vitrane_${folder} ${kind} ${sources})
    vitrane_include_root(vitrane_${folder} ${folder})
    target_link_libraries(vitrane_${folder} ${ARGN})
endfunction()

# vitrane_headers(TARGET PUBLIC|PRIVATE FOLDER...)
# Lets TARGET see the headers of the floors FOLDER, and of what they see, without their code.
function(vitrane_headers target scope)
    foreach(folder ${ARGN})
        target_include_directories(${target} ${scope}
                                   $<TARGET_PROPERTY:vitrane_${folder},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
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
