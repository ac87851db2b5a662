# cmake -DCOMMANDS=compile_commands.json -DFOLDER=DIR -DFLOORS=DIR,... -DVISIBLE=FLOOR,...
#       -DPROBES=DIR -P FloorCheck.cmake
# Compiles, with the very command that builds the first source in FOLDER, a file that includes one
# header of each floor in FLOORS (given as its source folder). The floors in VISIBLE must compile;
# for every other one the compiler must answer that the header does not exist.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" FLOORS "${FLOORS}")
string(REPLACE "," ";" VISIBLE "${VISIBLE}")

file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON file GET "${commands}" ${index} file)
    string(FIND "${file}" "${FOLDER}/" position)
    if(position EQUAL 0 AND file MATCHES "\\.cpp$")
        string(JSON command GET "${commands}" ${index} command)
        string(JSON directory GET "${commands}" ${index} directory)
        break()
    endif()
endforeach()
if(NOT DEFINED command)
    message(FATAL_ERROR "No source of ${FOLDER} is compiled")
endif()

# The same flags, with the source and the object left out.
separate_arguments(arguments UNIX_COMMAND "${command}")
set(flags)
set(skip OFF)
foreach(argument ${arguments})
    if(skip)
        set(skip OFF)
    elseif(argument STREQUAL "-o" OR argument STREQUAL "-c")
        set(skip ON)
    else()
        list(APPEND flags ${argument})
    endif()
endforeach()

foreach(floor ${FLOORS})
    get_filename_component(floorName ${floor} NAME)
    get_filename_component(sources ${floor} DIRECTORY)
    file(GLOB_RECURSE headers RELATIVE ${sources} ${floor}/*.h)
    list(SORT headers)
    list(GET headers 0 header)

    set(probe ${PROBES}/${floorName}.cpp)
    file(WRITE ${probe} "#include \"${header}\"\n")
    execute_process(COMMAND ${flags} -fsyntax-only ${probe} WORKING_DIRECTORY ${directory}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    # As GCC and Clang say it.
    string(FIND "${output}" "${header}: No such file or directory" missing)
    if(missing EQUAL -1)
        string(FIND "${output}" "'${header}' file not found" missing)
    endif()
    if(floorName IN_LIST VISIBLE)
        if(NOT status EQUAL 0)
            message(SEND_ERROR "${FOLDER} should see ${header}:\n${output}")
        endif()
    elseif(status EQUAL 0 OR missing EQUAL -1)
        message(SEND_ERROR "${FOLDER} should not see ${header}:\n${output}")
    endif()
endforeach()
