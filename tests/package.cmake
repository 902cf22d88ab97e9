# The Debian package of this build, checked by lintian (skipped where lintian is missing). The
# build is already made when ctest runs, so cpack only installs, strips and packs.
if(TARGET polyskin AND NOT POLYSKIN_SANITIZE)
  add_test(NAME package_lintian
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/LICENSE)
  set_tests_properties(package_lintian PROPERTIES LABELS package TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()
