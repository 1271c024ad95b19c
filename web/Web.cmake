# The web page (included from the top CMakeLists.txt when configured with emcmake): the game as
# quintavo.js + quintavo.wasm, its resources packed into quintavo.data, and the page's own files
# (index.html, page.js, the manifest, the service worker, the icons) in ${CMAKE_BINARY_DIR}/dist.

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
                      RUNTIME_OUTPUT_DIRECTORY ${WEB_DIST})
set(WEB_LINK_OPTIONS
    -sENVIRONMENT=web
    -sINVOKE_RUN=0
    -sEXIT_RUNTIME=0
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=1
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=[FS,callMain]"
    --preload-file ${CMAKE_SOURCE_DIR}/Resources@/assets)
foreach(library ${WEB_JS_LIBRARIES})
  list(APPEND WEB_LINK_OPTIONS "SHELL:--js-library ${library}")
endforeach()
target_link_options(quintavo_web PRIVATE ${WEB_LINK_OPTIONS})
set_property(TARGET quintavo_web APPEND PROPERTY LINK_DEPENDS ${WEB_JS_LIBRARIES})

# The page's files, and the service worker stamped with a hash of everything it caches, so a new
# build replaces the cached one.
set(WEB_PAGE_FILES index.html page.js manifest.webmanifest)
set(WEB_ICON_SIZES 32 192 256 512)
set(WEB_MASKABLE_ICON_SIZES 192 512)
# Run on every build (it takes milliseconds), so an edit of a page file alone reaches dist/.
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DDIST=${WEB_DIST}
          "-DPAGE_FILES=${WEB_PAGE_FILES}" "-DICON_SIZES=${WEB_ICON_SIZES}"
          "-DMASKABLE_ICON_SIZES=${WEB_MASKABLE_ICON_SIZES}"
          -P ${CMAKE_SOURCE_DIR}/web/Stamp.cmake
  VERBATIM)
add_dependencies(web_page quintavo_web)
