# Shared build rules: warnings, sanitizers and test registration.
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)

if(LUMIVUE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Warnings as errors on the project's own code.
function(lumivue_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wmissing-declarations -Werror)
endfunction()

# lumivue_add_test(<name> LABEL <module> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest program and registers each of its tests with CTest under the
# module's label. Tests run in the program folder with the offscreen Qt platform.
function(lumivue_add_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    lumivue_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} lumivue_test_support GTest::gtest_main
                          GTest::gmock)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
        PROPERTIES LABELS ${ARG_LABEL}
                   ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()
