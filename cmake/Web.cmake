# The browser build (emcmake): every folder of src/ but the desktop window and EGL backends,
# Bullet and Recast/Detour compiled from their sources, and the page around it. scripts/web.sh
# prepares the sources and runs this; the output is a folder a static server can serve.
#   HEIST_WEB_DEPS  folder holding bullet/ and recast/ (unpacked, checked sources)
#   HEIST_WEB_OUT   the page's folder (index.html and what it loads)

set(HEIST_WEB_DEPS "" CACHE PATH "Unpacked Bullet and Recast sources")
set(HEIST_WEB_OUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page is written")
if(NOT EXISTS "${HEIST_WEB_DEPS}/bullet/src/btBulletDynamicsCommon.h" OR
   NOT EXISTS "${HEIST_WEB_DEPS}/recast/Recast/Include/Recast.h")
  message(FATAL_ERROR "HEIST_WEB_DEPS (${HEIST_WEB_DEPS}) holds no Bullet and Recast sources; run scripts/web.sh")
endif()

set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
# What emcc's link (binaryen's wasm-opt) optimises for: -O2, -Os or -Oz.
set(HEIST_WEB_LINK_OPT "-O2" CACHE STRING "Optimisation of the browser build's link")
# Exceptions carry failures to the engine's failure boundary; the browser's own are cheap.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# --- the libraries, from source, quiet: their warnings are not ours to fix
set(BULLET ${HEIST_WEB_DEPS}/bullet/src)
file(GLOB_RECURSE BULLET_SOURCES CONFIGURE_DEPENDS
  ${BULLET}/LinearMath/*.cpp ${BULLET}/BulletCollision/*.cpp
  ${BULLET}/BulletDynamics/ConstraintSolver/*.cpp ${BULLET}/BulletDynamics/Dynamics/*.cpp)
add_library(web_bullet STATIC ${BULLET_SOURCES})
target_include_directories(web_bullet SYSTEM PUBLIC ${BULLET})
target_compile_options(web_bullet PRIVATE -w)

set(RECAST ${HEIST_WEB_DEPS}/recast)
file(GLOB RECAST_SOURCES CONFIGURE_DEPENDS
  ${RECAST}/Recast/Source/*.cpp ${RECAST}/Detour/Source/*.cpp ${RECAST}/DetourCrowd/Source/*.cpp)
add_library(web_recast STATIC ${RECAST_SOURCES})
target_include_directories(web_recast SYSTEM PUBLIC
  ${RECAST}/Recast/Include ${RECAST}/Detour/Include ${RECAST}/DetourCrowd/Include)
target_compile_options(web_recast PRIVATE -w)

# Debian's header-only libraries, each by its own folder: /usr/include itself would bring
# glibc's headers in over emscripten's.
set(WEB_SYSTEM_INCLUDE ${CMAKE_BINARY_DIR}/system-include)
file(MAKE_DIRECTORY ${WEB_SYSTEM_INCLUDE})
foreach(lib glm nlohmann fmt CLI)
  if(NOT EXISTS ${WEB_SYSTEM_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${WEB_SYSTEM_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

# --- the game, one library per layer as natively
function(web_library name)
  heist_glob(files ${ARGN})
  # The desktop's window, EGL and GL-driver backends, and the native main().
  list(FILTER files EXCLUDE REGEX "/(render/Window|render/OffscreenContext|render/GlDriverPin|app/main|app/BrowserMain)\\.cpp$")
  add_library(${name} STATIC ${files})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Werror
    # clang 14 wants std::coroutine_traits, which this library does not have yet.
    -Wno-deprecated-experimental-coroutine)
endfunction()

# The layers of cmake/Layers.cmake (included by CMakeLists.txt), web_<layer> each.
foreach(layer ${HEIST_LAYERS})
  web_library(web_${layer} ${HEIST_LAYER_${layer}_DIRS})
  foreach(below ${HEIST_LAYER_${layer}_BELOW})
    target_link_libraries(web_${layer} PUBLIC web_${below})
  endforeach()
endforeach()
target_include_directories(web_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(web_platform SYSTEM PUBLIC ${WEB_SYSTEM_INCLUDE})
target_compile_definitions(web_platform PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL FMT_HEADER_ONLY)
target_link_libraries(web_platform PRIVATE web_bullet web_recast)
target_compile_definitions(web_render PUBLIC HEIST_GLES)
target_include_directories(web_render SYSTEM PRIVATE /usr/include/stb)

# --- the page
set(FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# The font cut down to what the renderer's atlas bakes (render/Font.cpp: printable ASCII, the
# middle dot, the minus sign, the multiplication sign), without hinting, which stb_truetype does
# not read: 10 KB of 760. The page's test checks it covers every text the game shows.
set(FONT_CODES "U+0020-007E,U+00B7,U+2212,U+00D7")
set(GAME_FONT ${CMAKE_BINARY_DIR}/font/DejaVuSans-game.ttf)
add_custom_command(OUTPUT ${GAME_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND /usr/bin/python3 -m fontTools.subset ${FONT} --unicodes=${FONT_CODES} --no-hinting
          --layout-features= --output-file=${GAME_FONT}
  DEPENDS ${FONT} VERBATIM)
add_custom_target(web_font DEPENDS ${GAME_FONT})
add_executable(pocket-heist ${CMAKE_SOURCE_DIR}/src/app/BrowserMain.cpp)
target_compile_options(pocket-heist PRIVATE -Wall -Wextra -Werror)
# Whole-archive: the page calls into the app's exported functions, which nothing else references.
target_link_libraries(pocket-heist PRIVATE -Wl,--whole-archive web_app -Wl,--no-whole-archive web_render)
set_target_properties(pocket-heist PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HEIST_WEB_OUT} SUFFIX ".js")
target_link_options(pocket-heist PRIVATE ${HEIST_WEB_LINK_OPT}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -lidbfs.js
  # emscripten's own OpenAL, on Web Audio: the same API the desktop links from Debian.
  -lopenal
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_heist_state,_heist_page_back"
  "-sEXPORTED_RUNTIME_METHODS=UTF8ToString"
  --pre-js ${CMAKE_SOURCE_DIR}/web/module-pre.js
  # The renderer's font, at the path it opens natively.
  --preload-file ${GAME_FONT}@${FONT})
add_dependencies(pocket-heist web_font)
set_property(TARGET pocket-heist APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/module-pre.js ${GAME_FONT})

set(PAGE_FILES index.html page.js manifest.webmanifest)
set(page_outputs)
foreach(f ${PAGE_FILES})
  add_custom_command(OUTPUT ${HEIST_WEB_OUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${HEIST_WEB_OUT}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND page_outputs ${HEIST_WEB_OUT}/${f})
endforeach()
add_custom_command(OUTPUT ${HEIST_WEB_OUT}/icon-192.png ${HEIST_WEB_OUT}/icon-512.png
  COMMAND python3 ${CMAKE_SOURCE_DIR}/web/make_icon.py ${HEIST_WEB_OUT}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/make_icon.py)
add_custom_target(web_page ALL DEPENDS ${page_outputs} ${HEIST_WEB_OUT}/icon-192.png ${HEIST_WEB_OUT}/icon-512.png)
