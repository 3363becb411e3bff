# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages and the package's documents, installed by `cmake --install`. The Debian
# package (debian/, made by scripts/build-deb through dpkg-buildpackage) installs the same files;
# there debhelper compresses the manual pages and the changelog, as Debian's policy asks.
set(TAVRIN_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/debian)
set(TAVRIN_MAN_DIR ${PROJECT_SOURCE_DIR}/packaging/man)
set(TAVRIN_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrin)

# The package is native (made here, from this tree), so its changelog is the program's, and its
# newest entry names the program's version.
file(STRINGS ${TAVRIN_DEBIAN_DIR}/changelog tavrin_changelog_head LIMIT_COUNT 1)
if(NOT tavrin_changelog_head MATCHES "^tavrin \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "debian/changelog starts with '${tavrin_changelog_head}', "
        "not with an entry for version ${PROJECT_VERSION}")
endif()

install(FILES ${TAVRIN_MAN_DIR}/tavrin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TAVRIN_MAN_DIR}/tavrin.fi.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/fi/man1 RENAME tavrin.1)
install(FILES ${TAVRIN_DEBIAN_DIR}/copyright ${TAVRIN_DEBIAN_DIR}/changelog DESTINATION ${TAVRIN_DOCDIR})
