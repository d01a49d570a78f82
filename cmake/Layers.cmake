# The layers of src/, bottom first: the one list the native build (CMakeLists.txt), the browser
# build (cmake/Web.cmake) and the include check (scripts/check-layers.py) all read.
#
# heist_layer(NAME DIRS folder... [BELOW layer...]) makes a library of the folders, linked to
# the layers it may include (and through them to theirs). A folder's include of a layer not
# below it, nor its own, is refused by the check; within a layer, folders include each other
# freely (the game's own edges are drawn in docs/design.md).
#
# heist_platform_part(NAME [ON part...]) orders the subfolders of src/platform, one library
# between them: a part includes only itself and what it stands on, directly or not.
#
# Keep one call per line: the check reads this file as text.

set(HEIST_LAYERS)
macro(heist_layer name)
  cmake_parse_arguments(_layer "" "" "DIRS;BELOW" ${ARGN})
  list(APPEND HEIST_LAYERS ${name})
  set(HEIST_LAYER_${name}_DIRS ${_layer_DIRS})
  set(HEIST_LAYER_${name}_BELOW ${_layer_BELOW})
endmacro()
macro(heist_platform_part name)
endmacro()

heist_layer(platform DIRS platform)
heist_layer(game     DIRS flow characters bots world ui analytics BELOW platform)
# Listeners: they hear the game (the trace, the objects) and never steer it.
heist_layer(sound    DIRS sound   BELOW game)
heist_layer(effects  DIRS effects BELOW game)
# The level as scene data: the one place that wires components, listeners included.
heist_layer(content  DIRS content BELOW sound effects)
# The window and the renderer, beside app: they read the game, the feedback and the scene data
# that frames the view (the camera's per-shape numbers, the interface's scale); the game never
# reads them.
heist_layer(render   DIRS render  BELOW content)
heist_layer(app      DIRS app     BELOW content render)

heist_platform_part(core)
heist_platform_part(physics      ON core)
heist_platform_part(audio        ON core)
heist_platform_part(services     ON core)
heist_platform_part(presentation ON core)
heist_platform_part(navigation   ON physics)
heist_platform_part(animation    ON presentation)
heist_platform_part(input        ON presentation)
