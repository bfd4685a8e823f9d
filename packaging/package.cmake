# The Debian package (zelk_<version>_amd64.deb) of the installation above, built by cpack.
# Included by packaging/CMakeLists.txt after the install rules, which define package_version
# and ZELK_PACKAGE_MAINTAINER.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelk)
set(CPACK_PACKAGE_VERSION ${package_version})
set(CPACK_PACKAGE_VENDOR "The zelk authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZELK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The first line is the summary, the rest the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "terminal client for the Zelkora CI/CD pipeline service
zelk shows the pipelines that Zelkora follows across CI/CD providers from the
console: recent runs and their jobs, connected providers and repositories, DORA
metrics, costs and pipeline performance, and a live full-screen dashboard.
Shell completion for bash, zsh and fish is included.")
# Depends: computed by dpkg-shlibdeps from the libraries the binary links, plus libcurl,
# which the binary loads on its first request instead of linking it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
