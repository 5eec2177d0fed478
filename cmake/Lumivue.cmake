# Shared build rules: warnings, sanitizers and test registration.
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)

if(LUMIVUE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Coverage for libFuzzer in every object; the fuzz targets link the fuzzer's main.
if(LUMIVUE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "LUMIVUE_FUZZ needs clang (the \"fuzz\" preset sets it)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings on the project's own code; errors in the presets and in CI. A plain configure only
# reports them, so that any build type with any compiler version builds even where an
# optimiser reports a false positive.
option(LUMIVUE_WERROR "Treat warnings in the project's own code as errors" OFF)
function(lumivue_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wmissing-declarations)
    # clang's sets are wider than GCC's. The class library's overloads of Create hide each
    # other by design, and struct/class tags matter only to another platform's ABI; what else
    # clang alone reports (shadowing by enumerators, unused constants and fields) is shown but
    # does not fail the build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE
            -Wno-overloaded-virtual -Wno-mismatched-tags -Wno-error=shadow
            -Wno-error=unused-const-variable -Wno-error=unused-private-field)
    endif()
    if(LUMIVUE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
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

# lumivue_add_display_test(<name> <target> LABEL <module>)
# Registers a test program that needs a real display: it runs on an X server of its own
# (xvfb-run, the xcb platform, tests/support/run_on_display.sh); without those tools it skips.
function(lumivue_add_display_test name target)
    cmake_parse_arguments(ARG "" "LABEL" "" ${ARGN})
    add_test(NAME ${name}
        COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/run_on_display.sh $<TARGET_FILE:${target}>
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} SKIP_RETURN_CODE 77)
endfunction()
