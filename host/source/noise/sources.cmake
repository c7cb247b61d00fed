# Noise, spline data, bitmap buttons and bitmap lines: the host services of the noise deformers.
list(APPEND C4DHOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/noise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/splinedata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmapbutton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_line.cpp
)
