# The installed layout: the program in bin/, what it delivers in share/chengchuan/ (read-only;
# each user's data folder is made from it on the first start), the desktop entry and the icon.
# The program finds share/chengchuan as ../share/chengchuan from its own folder, and its .xls
# reader as ../lib/chengchuan/xlsreader.
set(DELIVERED_DIR share/chengchuan)

install(TARGETS chengchuan RUNTIME DESTINATION bin)
# The .xls reader is started by the program only, from ../lib/chengchuan/ beside bin/.
install(TARGETS xlsreader RUNTIME DESTINATION lib/chengchuan)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/report/ DESTINATION ${DELIVERED_DIR}/report FILES_MATCHING PATTERN "*.rmf")
install(FILES
    ${CMAKE_SOURCE_DIR}/data/chengchuan.ini
    ${CMAKE_SOURCE_DIR}/data/regioncode.dat
    ${CMAKE_SOURCE_DIR}/data/background.jpg
    ${CMAKE_SOURCE_DIR}/data/人事资料导入模板.xls
    DESTINATION ${DELIVERED_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/doc/manual/ DESTINATION ${DELIVERED_DIR}/help)

install(FILES ${CMAKE_SOURCE_DIR}/data/chengchuan.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/chengchuan.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/data/icons/chengchuan-${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME chengchuan.png)
endforeach()

# The office's server command and the archive builder it runs (as the archive's owner).
install(PROGRAMS ${CMAKE_SOURCE_DIR}/src/server/chengchuan-server DESTINATION bin)
# Its backups and restore, run by it and by the nightly timer made from the unit templates.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/src/server/chengchuan-server-backup DESTINATION lib/chengchuan)
install(FILES ${CMAKE_SOURCE_DIR}/src/server/chengchuan-backup.service.in
    ${CMAKE_SOURCE_DIR}/src/server/chengchuan-backup.timer.in DESTINATION lib/chengchuan)
install(TARGETS makedb RUNTIME DESTINATION lib/chengchuan)
