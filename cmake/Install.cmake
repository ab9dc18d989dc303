# What `cmake --install <build> --prefix P` puts under P: both programs in
# P/bin; QUELVIX's libraries in P/lib/quelvix, found through the programs'
# own run paths, so that the installation needs nothing of the build or
# source tree and can be moved whole; QUELVIX's help in P/share/quelvix;
# the desktop entries, the MIME types of figures and pictures and QUELVIX's
# icon under P/share. MOSTREL carries its data in its own file.
include(GNUInstallDirs)

set(QUELVIX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/quelvix)
set(QUELVIX_LIBRARIES kormila vantrel win16_kernel win16_user win16_gdi win16_classlib)
set_target_properties(quelvix PROPERTIES INSTALL_RPATH "$ORIGIN/../${QUELVIX_INSTALL_LIBDIR}")
set_target_properties(${QUELVIX_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS quelvix mostrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${QUELVIX_LIBRARIES} LIBRARY DESTINATION ${QUELVIX_INSTALL_LIBDIR})
# The help viewer looks for a help file beside the program, then in
# <bin>/../share/<program>.
install(FILES ${CMAKE_BINARY_DIR}/quelvix/QUELVIX.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/quelvix)

set(QUELVIX_ICON ${CMAKE_BINARY_DIR}/quelvix/quelvix.xpm)
add_custom_command(OUTPUT ${QUELVIX_ICON}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/quelvix/resources/quelvix.ico
            -DOUTPUT=${QUELVIX_ICON} -DNAME=quelvix -P ${PROJECT_SOURCE_DIR}/cmake/IcoToXpm.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/quelvix/resources/quelvix.ico
            ${PROJECT_SOURCE_DIR}/cmake/IcoToXpm.cmake
    COMMENT "Making QUELVIX's desktop icon")
add_custom_target(quelvix_icon ALL DEPENDS ${QUELVIX_ICON})
install(FILES ${QUELVIX_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
install(FILES ${PROJECT_SOURCE_DIR}/quelvix/desktop/quelvix.xml
              ${PROJECT_SOURCE_DIR}/mostrel/desktop/mostrel.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The desktop entries name their program by its installed path, which is
# known only when the prefix is (--prefix may change it at install time).
foreach(program quelvix mostrel)
    install(CODE "
        set(DESKTOP_PROGRAM ${program})
        set(DESKTOP_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
        set(DESKTOP_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
        set(DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/${program}/desktop/${program}.desktop.in\")
        include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
    ")
endforeach()

# Outside a staged install (DESTDIR, as packages are built), the MIME and
# desktop databases of the prefix learn the new types at once, so that a file
# manager opens a figure or a picture with its program.
install(CODE "
    if(NOT DEFINED ENV{DESTDIR} OR \"\$ENV{DESTDIR}\" STREQUAL \"\")
        find_program(update_mime update-mime-database)
        if(update_mime)
            execute_process(COMMAND \${update_mime} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
        endif()
        find_program(update_desktop update-desktop-database)
        if(update_desktop)
            execute_process(COMMAND \${update_desktop} -q \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
        endif()
    endif()
")

# The installation as a user makes it, run from an empty folder.
add_test(NAME install_runs_from_an_empty_folder
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install_test.sh ${CMAKE_BINARY_DIR})
