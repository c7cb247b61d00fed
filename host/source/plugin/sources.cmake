# The plug-in side of the host: registry, resources, bitmaps, base-class defaults, loader.
find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
list(APPEND C4DHOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/plugin_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader.cpp
)
list(APPEND C4DHOST_PRIVATE_LIBS PNG::PNG TIFF::TIFF nlohmann_json::nlohmann_json)
