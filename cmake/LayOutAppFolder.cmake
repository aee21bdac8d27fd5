# Lays out the program folder beside the executable. Whatever is already there belongs to the
# user (templates saved in the designer, changed settings, pictures, data files, the database):
# a delivered file is copied in only when absent. Where the delivered file differs from the
# user's, it is put beside as <name>.new so an update can be looked at and taken over by hand.
file(MAKE_DIRECTORY ${APP_DIR})
file(MAKE_DIRECTORY ${APP_DIR}/report)

function(deliver source target)
    if(NOT EXISTS ${target})
        file(COPY_FILE ${source} ${target})
        return()
    endif()
    file(SHA256 ${source} delivered)
    file(SHA256 ${target} present)
    if(delivered STREQUAL present)
        # An offer made by an earlier build that the user has since taken over.
        if(EXISTS ${target}.new)
            file(SHA256 ${target}.new offered)
            if(offered STREQUAL delivered)
                file(REMOVE ${target}.new)
            endif()
        endif()
        return()
    endif()
    file(COPY_FILE ${source} ${target}.new ONLY_IF_DIFFERENT)
endfunction()

file(GLOB templates ${REPO_DIR}/report/*)
foreach(template IN LISTS templates)
    get_filename_component(name ${template} NAME)
    deliver(${template} ${APP_DIR}/report/${name})
endforeach()
foreach(name chengchuan.ini regioncode.dat background.jpg 人事资料导入模板.xls)
    if(EXISTS ${REPO_DIR}/data/${name})
        deliver(${REPO_DIR}/data/${name} ${APP_DIR}/${name})
    endif()
endforeach()

# The settings hold the database key: for the user alone (the database is built that way too).
foreach(private ${APP_DIR}/chengchuan.ini ${APP_DIR}/chengchuan.ini.new)
    if(EXISTS ${private})
        file(CHMOD ${private} FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
    endif()
endforeach()

# The manual is the program's own, like the executable: always the delivered version.
if(EXISTS ${REPO_DIR}/doc/manual)
    file(COPY ${REPO_DIR}/doc/manual/ DESTINATION ${APP_DIR}/help)
endif()

# The database is built, never copied or replaced.
if(NOT EXISTS ${APP_DIR}/persondata.mdb)
    execute_process(COMMAND ${MAKEDB} ${APP_DIR}/chengchuan.ini ${APP_DIR}/persondata.mdb --if-missing
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not build the delivered database")
    endif()
endif()
