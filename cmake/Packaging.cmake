# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages and the program's documents, installed by `cmake --install`. The Debian
# package (debian/, made by scripts/build-deb through dpkg-buildpackage) installs the same files;
# there debhelper compresses the manual pages and the news, as Debian's policy asks, and adds
# Debian's own copyright file and changelog (debian/copyright, debian/changelog), which the
# upstream install leaves alone.
set(TAVRIN_MAN_DIR ${PROJECT_SOURCE_DIR}/packaging/man)
set(TAVRIN_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrin)

# The licence texts beside the documents. A distribution whose copyright file points at its own
# copies (Debian's /usr/share/common-licenses) turns this off.
option(TAVRIN_INSTALL_LICENSE_TEXTS "Install the licence texts (LICENSES/) with the documents" ON)

# The program's version is the project's (project(VERSION) in CMakeLists.txt) and nothing else's:
# the manual pages get it here. Debian's changelog has versions of its own (a Debian revision, a
# binary rebuild) and is read by nothing in the build.
foreach(page tavrin.1 tavrin.fi.1)
    configure_file(${TAVRIN_MAN_DIR}/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page} @ONLY)
endforeach()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/tavrin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/tavrin.fi.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/fi/man1
    RENAME tavrin.1)
install(FILES ${PROJECT_SOURCE_DIR}/NEWS.md DESTINATION ${TAVRIN_DOCDIR})
if(TAVRIN_INSTALL_LICENSE_TEXTS)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt ${PROJECT_SOURCE_DIR}/LICENSES/CC0-1.0.txt
        DESTINATION ${TAVRIN_DOCDIR}/LICENSES)
endif()
