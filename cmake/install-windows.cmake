# Installing Sorvel on Windows: sorvel.exe and the zone files its calendars' time zones are read from
# beside it, put in place by its NSIS installer (install/windows/sorvel.nsi, made by
# scripts/package-windows), which the tests run under Wine.
install(TARGETS sorvel RUNTIME DESTINATION .)
install(DIRECTORY ${SORVEL_LIBICAL_ZONES}/ DESTINATION zoneinfo)

if(SORVEL_TESTS)
  add_test(NAME windows_installer
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/install_windows_check.sh $<TARGET_FILE:sorvel>
            ${CMAKE_SOURCE_DIR}/install/windows/sorvel.nsi ${PROJECT_VERSION})
  # It reads the Wine session's user folders, which the end-to-end runs point elsewhere while they run.
  set_tests_properties(windows_installer PROPERTIES RESOURCE_LOCK x11 TIMEOUT 120)
endif()
