# Lays out the installation medium (cmake -P): MEDIUM the folder, LAUNCHER Instlaunch, TOOLS the
# installers and PROGRAM the application files ('|'-separated), DRIVER the driver module, SOURCE
# the folder of "Setup.ini" and "Pixusb.inf". The application files are laid out afresh, so a
# file the build no longer makes does not stay on the medium.

# Hard links where the file system allows, copies elsewhere.
function(place source target)
    file(REMOVE ${target})
    file(CREATE_LINK ${source} ${target} COPY_ON_ERROR)
endfunction()

string(REPLACE "|" ";" tools "${TOOLS}")
string(REPLACE "|" ";" program "${PROGRAM}")

file(REMOVE_RECURSE ${MEDIUM}/App/Program)
file(MAKE_DIRECTORY ${MEDIUM}/App/Program ${MEDIUM}/Driver/Driver_x64)
place(${LAUNCHER} ${MEDIUM}/Instlaunch)
foreach(tool IN LISTS tools)
    get_filename_component(name ${tool} NAME)
    place(${tool} ${MEDIUM}/App/${name})
endforeach()
foreach(file IN LISTS program)
    get_filename_component(name ${file} NAME)
    place(${file} ${MEDIUM}/App/Program/${name})
endforeach()
get_filename_component(driver_name ${DRIVER} NAME)
place(${DRIVER} ${MEDIUM}/Driver/Driver_x64/${driver_name})
configure_file(${SOURCE}/Setup.ini ${MEDIUM}/App/Setup.ini COPYONLY)
configure_file(${SOURCE}/Pixusb.inf ${MEDIUM}/Driver/Driver_x64/Pixusb.inf COPYONLY)
file(TOUCH ${MEDIUM}/.laid-out)
