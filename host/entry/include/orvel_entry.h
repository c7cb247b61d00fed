// What a plug-in module's entry functions (PluginStart, PluginMessage) are made of. Part of the
// entry layer orvel_entry that every module links: a module lists its registrations in one table
// run at start (with a console line of its own when one fails), registers each class only when
// its name string is present, and answers the host's messages with DefaultPluginMessage unless it
// has messages of its own.
#pragma once

#include <cstddef>

#include "c4d_resource.h"
#include "c4d_string.h"

// One registration a module makes at start: the function's name (for messages and tests) and the
// function. A function returns FALSE only when the module cannot start (memory, a refusal by the
// host); a class left out on purpose reports TRUE.
struct PluginRegistration {
  const char* name;
  Bool (*run)();
};

// Runs list[0 .. count - 1] in order and stops at the first that returns FALSE; TRUE when all
// succeeded (also for an empty list).
Bool RunRegistrations(const PluginRegistration* list, LONG count);

template <size_t N>
Bool RunRegistrations(const PluginRegistration (&list)[N]) {
  return RunRegistrations(list, LONG(N));
}

// The same, and when a registration fails, failureLine goes on the host console (one line; none
// for NULL) before FALSE is returned: the form for a module that tells the user it did not start.
Bool RunRegistrations(const PluginRegistration* list, LONG count, const char* failureLine);

template <size_t N>
Bool RunRegistrations(const PluginRegistration (&list)[N], const char* failureLine) {
  return RunRegistrations(list, LONG(N), failureLine);
}

// The answers of a module without messages of its own: TRUE for C4DPL_MSG_NONE, the result of
// loading the module's res folder (resource.Init()) for C4DPL_MSG_RESOURCES, FALSE for the rest.
Bool DefaultPluginMessage(LONG id, void* data);

// Loads the string nameId of the module's string table and hands it to registration, a callable
// taking the name (const String&) and returning Bool, whose result it returns. A missing or empty
// name registers nothing and reports success: taking a class's name out of the strings leaves the
// class out without failing the module.
template <typename Registration>
Bool RegisterIfNamed(LONG nameId, Registration&& registration) {
  const String name = GeLoadString(nameId);
  if (!name.Content()) return TRUE;
  return registration(name);
}
