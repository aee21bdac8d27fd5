# The Debian package (scripts/package). Library dependencies are computed from the program by
# dpkg-shlibdeps; only what no library link shows is named here: the font that Chinese text and
# PDF printing need.
# scripts/package builds what it packs; packing must not build every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chengchuan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "澄川")
set(CPACK_PACKAGE_CONTACT "澄川人事档案管理系统 <chengchuan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "澄川人事档案管理系统 V4.1 (personnel archive)")
set(CPACK_PACKAGE_DESCRIPTION
    "人事部门的员工档案管理：档案登记与照片、劳动合同、请销假、工资、党费、证件、培训、岗位、工伤、\n调动、离职与复职、提醒、统计、打印、Excel 导出导入、数据备份与恢复，以及常用工具。")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Data the library scan cannot see: the font for Chinese text and PDF, the Chinese texts of
# Qt's own dialogs, and libsecret, which the keyring library loads at run time to reach the
# desktop's keyring (the archive's key is kept there when one answers); openssl, with which
# chengchuan-server makes the office's certificates.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n, libsecret-1-0, openssl")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring")
# The programs of the tools menu.
# postgresql-15 on the one machine that serves the shared archive (chengchuan-server).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-calculator, gedit, postgresql-15")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
