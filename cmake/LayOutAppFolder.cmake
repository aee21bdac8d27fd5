# Lays out the program folder beside the executable. Whatever is already there belongs to the
# user (templates saved in the designer, changed settings, pictures, data files, the database):
# a delivered file is copied in only when absent. Where the delivered file differs from the
# user's, it is put beside as <name>.new so an update can be looked at and taken over by hand.
file(MAKE_DIRECTORY ${APP_DIR})
file(MAKE_DIRECTORY ${APP_DIR}/report)

# What a file says, for comparing: in the settings, the section [database] holds this
# folder's own key and is left out.
function(content_hash file result)
    get_filename_component(name ${file} NAME)
    if(name MATCHES "^chengchuan\\.ini")
        file(READ ${file} text)
        string(REGEX REPLACE "\\[database\\][^[]*" "" text "${text}")
        string(SHA256 hash "${text}")
    else()
        file(SHA256 ${file} hash)
    endif()
    set(${result} ${hash} PARENT_SCOPE)
endfunction()

function(deliver source target)
    if(NOT EXISTS ${target})
        file(COPY_FILE ${source} ${target})
        return()
    endif()
    content_hash(${source} delivered)
    content_hash(${target} present)
    if(delivered STREQUAL present)
        # An offer made by an earlier build that the user has since taken over.
        if(EXISTS ${target}.new)
            content_hash(${target}.new offered)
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

# The settings may hold the archive's key: for the user alone (the database is built that way too).
foreach(private ${APP_DIR}/chengchuan.ini ${APP_DIR}/chengchuan.ini.new)
    if(EXISTS ${private})
        file(CHMOD ${private} FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
    endif()
endforeach()

# The manual is the program's own, like the executable: always the delivered version.
if(EXISTS ${REPO_DIR}/doc/manual)
    file(COPY ${REPO_DIR}/doc/manual/ DESTINATION ${APP_DIR}/help)
endif()

# The database is built, never copied or replaced; makedb gives it a key of its own and keeps
# it in the desktop keyring or in the folder's chengchuan.ini.
if(NOT EXISTS ${APP_DIR}/persondata.mdb)
    execute_process(COMMAND ${MAKEDB} ${APP_DIR}/chengchuan.ini ${APP_DIR}/persondata.mdb --if-missing
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not build the delivered database")
    endif()
endif()
