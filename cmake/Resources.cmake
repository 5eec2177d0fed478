# Resource modules: resource scripts compiled by tools/rc into loadable libraries.

# lumivue_add_resources(<target> <script>)
# Compiles the resource script (a path relative to the current source folder) and adds the
# resulting table to target, whose module then answers FindResourceW and LoadStringW. Images
# named by the script are build dependencies. An executable target exports its symbols so that
# the loader finds its table.
function(lumivue_add_resources target script)
    get_filename_component(script_path ${script} ABSOLUTE)
    get_filename_component(script_name ${script} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND rc ${script_path} -o ${out} -d ${out}.d
        DEPENDS rc ${script_path}
        DEPFILE ${out}.d
        COMMENT "Compiling resources ${script}"
        VERBATIM)
    target_sources(${target} PRIVATE ${out})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    endif()
endfunction()

# lumivue_add_resource_module(<name> <script>)
# Builds lib<name>.so in the program folder holding the script's resources only, so that
# LoadLibraryW(L"<name>.dll") loads it.
function(lumivue_add_resource_module name script)
    add_library(${name} SHARED)
    lumivue_add_resources(${name} ${script})
    lumivue_warnings(${name})
endfunction()
