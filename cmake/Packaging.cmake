# A Debian package of everything `cmake --install` puts in place:
#   cpack --config <build>/CPackConfig.cmake
# The Qt libraries the program links to become dependencies through dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VENDOR "The Tavrin developers")
set(CPACK_PACKAGE_CONTACT "The Tavrin developers <tavrin@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "always-on-top colour picker for hand-written HTML")
set(CPACK_PACKAGE_DESCRIPTION [[
Tavrin is a small colour picker for people who write web pages by hand.
Its window stays on top of the editor: three sliders, three decimal boxes
and an HTML colour code stay in step with a colour swatch, and one button
copies a FONT tag with the current code to the clipboard. Captions are in
English or Finnish.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions are laid out for the metrics of Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
