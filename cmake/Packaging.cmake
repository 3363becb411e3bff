# The manual pages and the package's documents, installed by `cmake --install` too, and a Debian
# package of everything installed. scripts/build-deb makes the package the way Debian builds its
# own: a fresh build with the flags of dpkg-buildflags, then
#   cpack --config <build>/CPackConfig.cmake
# The Qt libraries the program links to become dependencies through dpkg-shlibdeps.
set(TAVRIN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(TAVRIN_CONTACT "The Tavrin developers <developers@tavrin.fi>")
set(TAVRIN_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrin)

# The package is native (made here, from this tree), so its changelog is changelog.gz and its
# newest entry names the program's version.
file(STRINGS ${TAVRIN_PACKAGING_DIR}/debian/changelog tavrin_changelog_head LIMIT_COUNT 1)
if(NOT tavrin_changelog_head MATCHES "^tavrin \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog starts with '${tavrin_changelog_head}', "
        "not with an entry for version ${PROJECT_VERSION}")
endif()

# Manual pages and the changelog go in compressed with gzip -9n: no name, no time stamp.
find_program(TAVRIN_GZIP gzip REQUIRED)
set(tavrin_compressed)
function(tavrin_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${TAVRIN_GZIP} -9nc ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${source}"
        VERBATIM)
    set(tavrin_compressed ${tavrin_compressed} ${output} PARENT_SCOPE)
endfunction()
set(tavrin_docs_dir ${PROJECT_BINARY_DIR}/packaging)
tavrin_gzip(${TAVRIN_PACKAGING_DIR}/man/tavrin.1 ${tavrin_docs_dir}/man/tavrin.1.gz)
tavrin_gzip(${TAVRIN_PACKAGING_DIR}/man/tavrin.fi.1 ${tavrin_docs_dir}/man/fi/tavrin.1.gz)
tavrin_gzip(${TAVRIN_PACKAGING_DIR}/debian/changelog ${tavrin_docs_dir}/changelog.gz)
file(MAKE_DIRECTORY ${tavrin_docs_dir}/man/fi)
add_custom_target(tavrin_docs ALL DEPENDS ${tavrin_compressed})

install(FILES ${tavrin_docs_dir}/man/tavrin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${tavrin_docs_dir}/man/fi/tavrin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fi/man1)
install(FILES ${TAVRIN_PACKAGING_DIR}/debian/copyright ${tavrin_docs_dir}/changelog.gz
    DESTINATION ${TAVRIN_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VENDOR "The Tavrin developers")
set(CPACK_PACKAGE_CONTACT "${TAVRIN_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "always-on-top colour picker for hand-written HTML")
set(CPACK_PACKAGE_DESCRIPTION [[
Tavrin is a small colour picker for people who write web pages by hand.
Its window stays on top of the editor: three sliders, three decimal boxes
and an HTML colour code stay in step with a colour swatch, and one button
copies a FONT tag with the current code to the clipboard. Captions are in
English or Finnish.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Runs on the staged tree before it is archived: strips what Debian strips and sets every time
# stamp to SOURCE_DATE_EPOCH, so that the same sources give the same package.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStaging.cmake)
set(CPACK_TAVRIN_STRIP ${CMAKE_STRIP})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVRIN_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions are laid out for the metrics of Liberation Sans. Qt's own Finnish texts (the code
# box's Copy and Paste menu, which the Finnish help text names "Kopioi" and "Liitä") come from
# qt6-translations-l10n. In a Wayland session without XWayland, the program needs Qt's Wayland
# platform.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
