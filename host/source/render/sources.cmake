list(APPEND C4DHOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/harness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/videopost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rayscene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shaderlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtin_shaders.cpp
)
