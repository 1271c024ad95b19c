# The web page (included from the top CMakeLists.txt when configured with emcmake): the game as
# quintavo.js + quintavo.wasm (built into ${CMAKE_BINARY_DIR}/game), and the page in
# ${CMAKE_BINARY_DIR}/dist: the game and its resources (packed in the stages the page loads
# them) under hashed names, the page's own files (index.html, loading.js, page.js, the
# manifest, the service worker, the icons) and compressed copies (web/stamp.py).

set(WEB_DIST ${CMAKE_BINARY_DIR}/dist)
set(WEB_PLATFORM_DIR ${CMAKE_SOURCE_DIR}/engine/platform/web)
file(GLOB WEB_JS_LIBRARIES CONFIGURE_DEPENDS ${WEB_PLATFORM_DIR}/*.js)
list(APPEND WEB_JS_LIBRARIES ${CMAKE_SOURCE_DIR}/web/main.js ${CMAKE_SOURCE_DIR}/web/WebHost.js)

# stb_image decodes the pictures (PlatformImage.cpp); only its folder is taken from the system's
# headers, everything else comes from emscripten's.
target_include_directories(qe_engine SYSTEM PRIVATE /usr/include/stb)

add_executable(quintavo_web web/main.cpp web/PageRecording.cpp web/WebHost.cpp)
target_include_directories(quintavo_web PRIVATE web)
target_link_libraries(quintavo_web PRIVATE quintavo_runner)
set_target_properties(quintavo_web PROPERTIES OUTPUT_NAME quintavo SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/game)
set(WEB_LINK_OPTIONS
    -sENVIRONMENT=web
    -sINVOKE_RUN=0
    -sEXIT_RUNTIME=0
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=1
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=[FS,callMain]")
foreach(library ${WEB_JS_LIBRARIES})
  list(APPEND WEB_LINK_OPTIONS "SHELL:--js-library ${library}")
endforeach()
target_link_options(quintavo_web PRIVATE ${WEB_LINK_OPTIONS})
set_property(TARGET quintavo_web APPEND PROPERTY LINK_DEPENDS ${WEB_JS_LIBRARIES})

# The page's files, the packs, the hashed copies, the icons and the service worker stamped with
# a hash of everything it caches, so a new build replaces the cached one. Run on every build (it
# takes a moment; compressed copies of unchanged hashed files are kept), so an edit of a page file
# or a resource alone reaches dist/.
set(WEB_ICON_SIZES 32 192 256 512)
find_program(QUINTAVO_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_custom_target(web_page ALL
  COMMAND ${QUINTAVO_PYTHON} ${CMAKE_SOURCE_DIR}/web/stamp.py ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/game ${WEB_DIST} ${WEB_ICON_SIZES}
  VERBATIM)
add_dependencies(web_page quintavo_web)
