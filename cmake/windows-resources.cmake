# The Windows program's resources: its icon (drawn at each icon size by scripts/make-icon, the
# drawing behind assets/Sorvel_Icon.png), its manifest and its version, compiled with windres.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(sorvel_add_windows_resources target)
  set(dir ${CMAKE_BINARY_DIR}/windows-resources)
  set(SORVEL_ICO ${dir}/sorvel.ico)
  set(SORVEL_MANIFEST ${dir}/sorvel.manifest)
  add_custom_command(OUTPUT ${SORVEL_ICO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make-icon --ico ${SORVEL_ICO}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-icon
    COMMENT "Windows icon" VERBATIM)
  configure_file(${CMAKE_SOURCE_DIR}/install/windows/sorvel.manifest.in ${SORVEL_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/install/windows/sorvel.rc.in ${dir}/sorvel.rc @ONLY)
  # windres reads the icon when it compiles the script, which names it only as text.
  set_source_files_properties(${dir}/sorvel.rc PROPERTIES OBJECT_DEPENDS "${SORVEL_ICO};${SORVEL_MANIFEST}")
  target_sources(${target} PRIVATE ${dir}/sorvel.rc)
endfunction()
