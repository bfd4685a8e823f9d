# zelk.exe's resources, compiled by windres into the executable: the icon (zelk.ico, drawn by
# make_icon.py), the version information and the application manifest, both written from the
# project's version. The numeric version fields take the version's first three numbers
# ("v1.2.3-rc1" is 1.2.3.0); a version without them (a development build) is 0.0.0.0 there and
# keeps its text in the text fields.
enable_language(RC)

set(ZELK_VERSION_NUMBERS 0 0 0)
if(ZELK_VERSION MATCHES "^v?([0-9]+)\\.([0-9]+)\\.([0-9]+)")
  set(ZELK_VERSION_NUMBERS ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
endif()
list(APPEND ZELK_VERSION_NUMBERS 0)
list(JOIN ZELK_VERSION_NUMBERS "," ZELK_VERSION_QUAD)
list(JOIN ZELK_VERSION_NUMBERS "." ZELK_VERSION_QUAD_DOTS)

set(ZELK_COMPANY "The zelk authors")
set(ZELK_DESCRIPTION "Terminal client for the Zelkora CI/CD pipeline service")
# The notice of the licence, as it stands in LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE ZELK_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(ZELK_ICON ${CMAKE_CURRENT_LIST_DIR}/zelk.ico)
set(ZELK_MANIFEST ${PROJECT_BINARY_DIR}/zelk.exe.manifest)

configure_file(${CMAKE_CURRENT_LIST_DIR}/zelk.exe.manifest.in ${ZELK_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zelk.rc.in ${PROJECT_BINARY_DIR}/zelk.rc @ONLY)
target_sources(zelk PRIVATE ${PROJECT_BINARY_DIR}/zelk.rc)
# windres reads the icon and the manifest by name: a change to either rebuilds the resources.
set_source_files_properties(${PROJECT_BINARY_DIR}/zelk.rc PROPERTIES
                            OBJECT_DEPENDS "${ZELK_ICON};${ZELK_MANIFEST}")
