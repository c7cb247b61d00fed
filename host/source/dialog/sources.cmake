# Dialogs: the gadget model of GeDialog, open dialogs, and user actions for tests.
list(APPEND C4DHOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dialog.cpp
)
