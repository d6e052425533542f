# What `make install` and `make package` build and ship.
#
# zemlo_installables builds exactly the targets whose files are installed
# (the tests, benchmarks and developer tools stay unbuilt); installing
# never builds anything else. A target that adds installed files joins it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(zemlo_installables)
add_dependencies(zemlo_installables zemlo-replay zemlo-run zemlo-testhost zemlo_icons zemlo_docs zemlo_help_floppy)
if(ZEMLO_GUI)
    add_dependencies(zemlo_installables zemlo zemlo_catalogs)
endif()

# A Debian package of the installed files, under /usr: runtime
# dependencies from the shared-library scan, xdg-utils (Execute URL and
# Mail to open addresses with xdg-open) and the sound libraries, which the
# programs open only when first needed, so the scan does not see them;
# binaries stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zemlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Zemlo developers <zemlo@zemlo.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal emulator for the PLATO education system")
# The synopsis comes from the summary; this is the extended description.
set(CPACK_PACKAGE_DESCRIPTION "Zemlo shows the 512 by 512 dot PLATO display in a window and talks to a
PLATO host over TCP in the classic or the ASCII protocol. It can boot
MicroTutor from a floppy image on an emulated Z80, play GSW sound, copy,
paste, print and trace. The package also has zemlo-replay, which renders
traces without a window, and zemlo-testhost, a stand-in host.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, libsdl2-2.0-0, libsndfile1")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
