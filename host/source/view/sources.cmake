list(APPEND C4DHOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/projection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/threads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clipmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawobserver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/occluders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pick.cpp
)
