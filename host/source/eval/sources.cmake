list(APPEND C4DHOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/eval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objeval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lineform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visibleobj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/falloff.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inexclude.cpp
)
