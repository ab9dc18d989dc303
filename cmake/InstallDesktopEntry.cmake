# Writes a program's desktop entry at install time, its command the program's
# installed path. Set by the caller: DESKTOP_PROGRAM, DESKTOP_BINDIR,
# DESKTOP_DATADIR (relative to the prefix, or absolute) and DESKTOP_TEMPLATE.
set(bin "${DESKTOP_BINDIR}")
if(NOT IS_ABSOLUTE "${bin}")
    set(bin "${CMAKE_INSTALL_PREFIX}/${bin}")
endif()
set(data "${DESKTOP_DATADIR}")
if(NOT IS_ABSOLUTE "${data}")
    set(data "${CMAKE_INSTALL_PREFIX}/${data}")
endif()
set(EXEC "${bin}/${DESKTOP_PROGRAM}")
# A path with other characters is quoted for the entry's command line, with
# its quote, backquote, dollar and backslash escaped, and each backslash
# doubled again for the entry's string.
if(NOT EXEC MATCHES "^[-A-Za-z0-9_./+]+$")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" EXEC "${EXEC}")
    string(REPLACE "\\" "\\\\" EXEC "${EXEC}")
    set(EXEC "\"${EXEC}\"")
endif()
set(entry "$ENV{DESTDIR}${data}/applications/${DESKTOP_PROGRAM}.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
