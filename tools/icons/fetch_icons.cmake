# Installs the Game Icons set (CC BY 3.0) from the npm registry into the build folder, once.
# Never fails the build: without npm or a network the icons tool draws fallback shapes.
if(EXISTS "${PREFIX}/node_modules/@iconify-json/game-icons/icons.json")
  file(TOUCH "${STAMP}")
  return()
endif()
if(NPM)
  execute_process(COMMAND "${NPM}" install --prefix "${PREFIX}" --no-audit --no-fund --no-save "${PACKAGE}"
                  RESULT_VARIABLE result TIMEOUT 180 OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(STATUS "icons: npm install of ${PACKAGE} failed (${result}); fallback shapes will be drawn")
  endif()
else()
  message(STATUS "icons: npm not found; fallback shapes will be drawn")
endif()
file(TOUCH "${STAMP}")
