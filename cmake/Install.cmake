# `cmake --install build/release --prefix DIR`: the game, the backend, their data and a desktop
# entry. The programs find the data beside themselves (bin/../share/globbit, engine::AssetRoots),
# so the prefix can be anywhere and moved later; only the desktop entry names absolute paths.
include(GNUInstallDirs)

set(GLOBBIT_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/globbit)

install(TARGETS globbit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET globbit-backend)
  install(TARGETS globbit-backend RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# One data folder: the source assets and what the build generated (sounds, sprites, crowd file).
install(DIRECTORY ${GLOBBIT_ASSETS_DIR}/ DESTINATION ${GLOBBIT_INSTALL_DATA})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${GLOBBIT_INSTALL_DATA} OPTIONAL)

install(FILES ${CMAKE_SOURCE_DIR}/cmake/desktop/globbit.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The entry is written at install time, so it points at the prefix given to --prefix.
install(CODE [[
  set(globbit_prefix "${CMAKE_INSTALL_PREFIX}")
  set(globbit_entry "$ENV{DESTDIR}${globbit_prefix}/share/applications/globbit.desktop")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${globbit_prefix}/share/applications")
  file(WRITE "${globbit_entry}" "[Desktop Entry]
Type=Application
Name=Globbit
Comment=A jelly hero against endless waves
Exec=\"${globbit_prefix}/bin/globbit\" --window
Icon=${globbit_prefix}/share/icons/hicolor/scalable/apps/globbit.svg
Terminal=false
Categories=Game;ActionGame;
")
  message(STATUS "Installing: ${globbit_entry}")
]])
