# Installing Sorvel: the program, its desktop entry, icons (hicolor PNGs made at build time from
# assets/Sorvel_Icon.png, and the SVG), AppStream metainfo and man page; `cpack -G DEB` packages them.
include(GNUInstallDirs)

set(SORVEL_INSTALL_DIR ${CMAKE_SOURCE_DIR}/install)
set(SORVEL_APP_ID app.sorvel.planner)

add_executable(sorvel_icon_png ${SORVEL_INSTALL_DIR}/icon_png.cpp)
target_link_libraries(sorvel_icon_png PRIVATE sorvel_toolkit)

set(SORVEL_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(SORVEL_ICON_FILES)
foreach(size IN LISTS SORVEL_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${SORVEL_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND sorvel_icon_png ${CMAKE_SOURCE_DIR}/assets/Sorvel_Icon.png ${size} ${icon}
    DEPENDS sorvel_icon_png ${CMAKE_SOURCE_DIR}/assets/Sorvel_Icon.png
    COMMENT "Icon ${size}x${size}" VERBATIM)
  list(APPEND SORVEL_ICON_FILES ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(sorvel_icons ALL DEPENDS ${SORVEL_ICON_FILES})
# Built with the program, so that installing works after a build of the program alone (scripts/run).
add_dependencies(sorvel sorvel_icons)

configure_file(${SORVEL_INSTALL_DIR}/${SORVEL_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${SORVEL_APP_ID}.metainfo.xml @ONLY)
# The manual page's keys come from the key guide the key sheet shows.
add_executable(key_docs ${SORVEL_INSTALL_DIR}/key_docs.cpp)
target_link_libraries(key_docs PRIVATE sorvel_ui)
configure_file(${SORVEL_INSTALL_DIR}/sorvel.1 ${CMAKE_BINARY_DIR}/sorvel.1.in @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sorvel.1
  COMMAND key_docs man ${CMAKE_BINARY_DIR}/sorvel.1.in ${CMAKE_BINARY_DIR}/sorvel.1
  DEPENDS key_docs ${CMAKE_BINARY_DIR}/sorvel.1.in
  COMMENT "Manual page" VERBATIM)
add_custom_target(sorvel_man ALL DEPENDS ${CMAKE_BINARY_DIR}/sorvel.1)
add_dependencies(sorvel sorvel_man)

install(TARGETS sorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SORVEL_INSTALL_DIR}/${SORVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SORVEL_INSTALL_DIR}/${SORVEL_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/${SORVEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/sorvel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME sorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop day planner: a grid sheet of note cards and sketches per day")
set(CPACK_PACKAGE_CONTACT "Sorvel developers <dev@sorvel.app>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The card font is embedded; these are the fallbacks for characters it lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-noto-color-emoji")
include(CPack)

if(SORVEL_TESTS)
  add_test(NAME readme_keys_match_the_key_guide COMMAND key_docs readme ${CMAKE_SOURCE_DIR}/README.md)
  add_test(NAME readme_keys_check_refuses_a_stale_block COMMAND key_docs readme ${CMAKE_SOURCE_DIR}/tests/app/stale_keys.md)
  set_tests_properties(readme_keys_check_refuses_a_stale_block PROPERTIES WILL_FAIL TRUE)
  add_test(NAME install_and_package
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/install_check.sh ${CMAKE_BINARY_DIR})
endif()
