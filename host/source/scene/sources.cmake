list(APPEND C4DHOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/atom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/attributes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/select.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ngon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hnweight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/undo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modeling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modeling_kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/currentstate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objfile.cpp
)
