# The Debian package, built by CPack (scripts/package.sh): build/lexivorn_VERSION_amd64.deb.
# Its dependencies on libraries come from dpkg-shlibdeps; what the program loads at run time
# without linking it (Qt's platform plugins, the fonts its windows are drawn in) is named here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lexivorn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The LEXIVORN Project")
set(CPACK_PACKAGE_CONTACT "LEXIVORN developers <maintainers@lexivorn.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "glossary reader and editor")
set(CPACK_PACKAGE_DESCRIPTION
    "LEXIVORN shows a glossary as an alphabetical list of terms and a list of the
acronyms found in it, with incremental search, the definition of the chosen
term, its cross-references on the keys F1 to F4, bookmarks, printing and help.
The owner of a glossary edits it, creates new glossaries and backs them up.
It comes with a glossary of telecommunications terms.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lexivorn.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
