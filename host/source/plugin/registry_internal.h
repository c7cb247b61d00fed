// Between the loader and the registry: which module the registrations being made belong to, and
// removal of a module's records before it is unloaded.
#pragma once

#include "c4d_string.h"

namespace hostreg {

struct ModuleContext {
  const void* module = nullptr;  // NULL: registrations made outside any module (tests)
  Filename path;                 // the module's folder
};

// Makes ctx the context of the registrations that follow; returns the previous context.
ModuleContext SetCurrentModule(const ModuleContext& ctx);
// Frees the records (instances, icons) registered by module; descriptions stay registered.
void RemoveModuleRecords(const void* module);
// Frees every record and every registered description.
void ClearRegistry();

}  // namespace hostreg
