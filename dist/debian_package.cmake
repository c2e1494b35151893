# The Debian package of the program, made by "cpack -G DEB" (or ./run.sh --package) from the
# build folder. The libraries it needs are worked out by dpkg-shlibdeps; the programs and
# fonts it calls at run time are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvan-mail)
set(CPACK_PACKAGE_VENDOR "ORVAN Mail")
set(CPACK_PACKAGE_CONTACT "ORVAN Mail maintainers <maintainers@orvan-mail.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "themed desktop e-mail client")
set(CPACK_PACKAGE_DESCRIPTION
    "ORVAN Mail fetches mail from POP3 servers, sends through SMTP, files messages into a tree
of local folders, routes incoming mail by filter rules and keeps an address book, in a
themed interface of frameless black windows. orvmail-cli reads and writes the same folders
from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open and xdg-mime open links and register the program; the Noto faces draw what the
# display font lacks, Liberation stands in for the fields' Arial.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-noto-core, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk, fonts-noto-color-emoji, qt6-wayland, bash-completion")
include(CPack)
