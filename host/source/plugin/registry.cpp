// The registry of plug-in classes and the Register...Plugin calls.
#include "c4d_registry.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "c4d_bitmap.h"
#include "c4d_console.h"
#include "registry_internal.h"

namespace {

// State shared by every function here, guarded by `mutex`. `records` owns each record, `byId`
// indexes the same records without owning them, `descriptions` owns the resources that records
// point to through `descriptionData`, and `current` is the module context stamped on each new
// record.
struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<PluginRecord>> records;  // registration order
  // Points into the unique_ptrs of `records`, so an entry must be erased here whenever its record
  // leaves `records`, as RemoveModuleRecords and ClearRegistry do under one lock.
  std::unordered_map<LONG, PluginRecord*> byId;
  std::map<std::string, std::unique_ptr<DescriptionResource>> descriptions;
  // Set by SetCurrentModule and copied into every record by RegisterLocked.
  hostreg::ModuleContext current;
};

// A function-local static is initialised once even when several threads call this first, so all
// callers share one Registry.
Registry& Reg() {
  static Registry* r = new Registry;  // never destroyed: modules may still unload at exit
  return *r;
}

// Frees what a record owns but not the record itself, which its unique_ptr frees. Callers run it
// outside the lock. The icon is stored as const but was made by RegisterLocked (clone or Alloc),
// so it is released here.
void FreeRecordOwned(PluginRecord& r) {
  delete r.instance;  // virtual destructor, in the module's code: the module is still loaded
  r.instance = nullptr;
  BaseBitmap* icon = const_cast<BaseBitmap*>(r.icon);
  BaseBitmap::Free(icon);
  r.icon = nullptr;
}

// For id 1000 and name "Cube" this gives "Plug-in 1000 (Cube)", the prefix of the console
// messages.
String Describe(LONG id, const String& name) {
  return String("Plug-in " + std::to_string(id) + " (" + name.std() + ")");
}

// The description `name` from the registry, or loaded into it from `folder`/res/description (or
// from res when given). *malformed is set when the file exists but does not parse.
const DescriptionResource* ResolveDescription(Registry& reg, const String& name,
                                              const Filename& folder, GeResource* res,
                                              Bool* malformed) {
  *malformed = FALSE;
  // Descriptions are cached by name alone, so once a name is resolved every later record asking
  // for it gets the same object, whatever folder or res it gives.
  auto it = reg.descriptions.find(name.std());
  if (it != reg.descriptions.end()) return it->second.get();
  auto d = std::make_unique<DescriptionResource>();
  // With res the description is copied from the already parsed resource folder and `folder` is not
  // used.
  if (res) {
    const DescriptionResource* found = res->FindDescription(name);
    // Not in res counts as not found, not as malformed, so the caller only warns.
    if (!found) return nullptr;
    *d = *found;
  } else {
    // An empty folder, as for registrations made outside any module, leaves nothing to look up.
    if (!folder.Content()) return nullptr;
    Filename file = folder + Filename("res") + Filename("description") +
                    Filename(String(name.std() + ".json"));
    // A missing file is not an error: the record is still registered without description data.
    if (!GeFExist(file)) return nullptr;
    String error;
    // On a parse failure nothing is cached, so a later registration of the same name reads the
    // file again.
    if (!LoadDescriptionFile(file, d.get(), &error)) {
      GePrint(error);
      *malformed = TRUE;
      return nullptr;
    }
  }
  // The pointer is taken before the move; moving the unique_ptr keeps the object in place, so it
  // stays valid while the map entry exists.
  const DescriptionResource* out = d.get();
  reg.descriptions[name.std()] = std::move(d);
  return out;
}

// The checks every kind shares; "" when rec was recorded, else why it was refused.
std::string RegisterLocked(Registry& reg, PluginRecord& rec, const BaseBitmap* iconBitmap,
                           GeResource* res) {
  // The module and its folder come from the current context, not from the caller, so they are
  // right only when the loader has called SetCurrentModule first.
  rec.module = reg.current.module;
  rec.pluginPath = reg.current.path;
  // Tools and commands arrive as ready instances, descriptions need neither an instance nor an
  // allocator, and every other kind needs an allocator.
  const bool needsInstance = rec.kind == PLUGINKIND_TOOL || rec.kind == PLUGINKIND_COMMAND;
  const bool needsAlloc = !needsInstance && rec.kind != PLUGINKIND_DESCRIPTION;
  // Refusals leave rec.instance with Register, which deletes it.
  if (needsInstance && !rec.instance) return "no instance";
  if (needsAlloc && !rec.alloc) return "no allocation function";
  if (!rec.name.Content()) return "empty name";
  // An id is refused whatever its kind, so the first registration of an id wins and the message
  // names it.
  auto dup = reg.byId.find(rec.id);
  if (dup != reg.byId.end()) return "plug-in ID already registered by " + dup->second->name.std();

  // A given bitmap is cloned, so the caller keeps its own. Otherwise a named icon is loaded from
  // the module's res folder. With neither, the record has no icon and that is not an error.
  BaseBitmap* icon = nullptr;
  if (iconBitmap) {
    icon = iconBitmap->GetClone();
    if (!icon) return "out of memory for the icon";
  } else if (rec.iconName.Content()) {
    icon = BaseBitmap::Alloc();
    if (!icon) return "out of memory for the icon";
    Filename file = rec.pluginPath + Filename("res") + Filename(rec.iconName);
    // Without a module folder the file cannot be found, so the result is set to IMAGE_NOTEXISTING
    // and that code is reported.
    LONG r = rec.pluginPath.Content() ? icon->Init(file) : IMAGE_NOTEXISTING;
    if (r != IMAGE_OK) {
      BaseBitmap::Free(icon);
      return "icon " + rec.iconName.std() + " could not be loaded (" + std::to_string(r) + ")";
    }
  }
  // A malformed description refuses the plug-in, while a missing one only warns and leaves
  // descriptionData null. The icon is freed on refusal because no record owns it yet.
  if (rec.description.Content()) {
    Bool malformed;
    rec.descriptionData = ResolveDescription(reg, rec.description, rec.pluginPath, res, &malformed);
    if (malformed) {
      BaseBitmap::Free(icon);
      return "description " + rec.description.std() + " is malformed";
    }
    if (!rec.descriptionData)
      GePrint(String(Describe(rec.id, rec.name).std() + ": description " +
                     rec.description.std() + " not found"));
  }
  // The icon is attached only after every check, so each refusal above frees it exactly once.
  rec.icon = icon;
  auto owned = std::make_unique<PluginRecord>(std::move(rec));
  // Both indexes change together under the caller's lock.
  reg.byId[owned->id] = owned.get();
  reg.records.push_back(std::move(owned));
  return std::string();
}

// Records rec or refuses it with a console message. Owns rec.instance in either case.
Bool Register(PluginRecord rec, const BaseBitmap* iconBitmap, GeResource* res = nullptr) {
  Registry& reg = Reg();
  const String who = Describe(rec.id, rec.name);
  // Taken before the call because on success rec is moved from inside RegisterLocked.
  BaseData* instance = rec.instance;
  std::string why;
  {
    // The lock covers only the checks and the insertion; printing and deleting happen after it is
    // released.
    std::lock_guard<std::mutex> lock(reg.mutex);
    why = RegisterLocked(reg, rec, iconBitmap, res);
  }
  // On success the stored record owns the instance until RemoveModuleRecords or ClearRegistry
  // frees it.
  if (why.empty()) return TRUE;
  GePrint(String(who.std() + " not registered: " + why));
  delete instance;  // unlocked: the destructor may query the registry
  return FALSE;
}

// For kinds created through an allocator. Fields not set here keep PluginRecord's defaults.
PluginRecord NodeRecord(PluginKind kind, LONG id, const String& name, LONG info,
                        DataAllocator* alloc, const String& description) {
  PluginRecord r;
  r.id = id;
  r.kind = kind;
  r.name = name;
  r.info = info;
  r.alloc = alloc;
  r.description = description;
  return r;
}

// For tools and commands, which carry an instance, an icon name and help instead of an allocator.
PluginRecord InstanceRecord(PluginKind kind, LONG id, const String& name, LONG info,
                            const String& icon, const String& help, BaseData* instance) {
  PluginRecord r;
  r.id = id;
  r.kind = kind;
  r.name = name;
  r.info = info;
  r.iconName = icon;
  r.help = help;
  r.instance = instance;
  return r;
}

}  // namespace

// Every enumerator returns inside the switch; "unknown" covers values outside the enumeration.
const char* PluginKindName(PluginKind kind) {
  switch (kind) {
    case PLUGINKIND_OBJECT: return "object";
    case PLUGINKIND_TAG: return "tag";
    case PLUGINKIND_TOOL: return "tool";
    case PLUGINKIND_COMMAND: return "command";
    case PLUGINKIND_SHADER: return "shader";
    case PLUGINKIND_MATERIAL: return "material";
    case PLUGINKIND_VIDEOPOST: return "videopost";
    case PLUGINKIND_FALLOFF: return "falloff";
    case PLUGINKIND_DESCRIPTION: return "description";
  }
  return "unknown";
}

// The icon named here is loaded from the module's res folder by RegisterLocked.
Bool RegisterObjectPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                          const String& description, const String& icon, LONG disklevel) {
  PluginRecord r = NodeRecord(PLUGINKIND_OBJECT, id, name, info, alloc, description);
  r.iconName = icon;
  r.diskLevel = disklevel;
  return Register(std::move(r), nullptr);
}

Bool RegisterTagPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                       const String& description, const String& icon, LONG disklevel) {
  PluginRecord r = NodeRecord(PLUGINKIND_TAG, id, name, info, alloc, description);
  r.iconName = icon;
  r.diskLevel = disklevel;
  return Register(std::move(r), nullptr);
}

// A tool whose settings are described names its description through GetResourceSymbol; the
// host loads it like the description of a node class.
PluginRecord ToolRecord(LONG id, const String& name, LONG info, const String& icon,
                        const String& help, ToolData* tool) {
  // Only tools derived from DescriptionToolData get a description name. For the others it stays
  // empty and RegisterLocked skips the description lookup.
  PluginRecord r = InstanceRecord(PLUGINKIND_TOOL, id, name, info, icon, help, tool);
  if (DescriptionToolData* d = dynamic_cast<DescriptionToolData*>(tool))
    r.description = d->GetResourceSymbol();
  return r;
}

Bool RegisterToolPlugin(LONG id, const String& name, LONG info, const String& icon,
                        const String& help, ToolData* tool) {
  return Register(ToolRecord(id, name, info, icon, help, tool), nullptr);
}

// The icon name stays empty so that RegisterLocked clones the bitmap; the caller keeps ownership
// of it.
Bool RegisterToolPlugin(LONG id, const String& name, LONG info, const BaseBitmap* icon,
                        const String& help, ToolData* tool) {
  return Register(ToolRecord(id, name, info, String(), help, tool), icon);
}

Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const String& icon,
                           const String& help, CommandData* command) {
  return Register(InstanceRecord(PLUGINKIND_COMMAND, id, name, info, icon, help, command),
                  nullptr);
}

Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const BaseBitmap* icon,
                           const String& help, CommandData* command) {
  return Register(InstanceRecord(PLUGINKIND_COMMAND, id, name, info, String(), help, command),
                  icon);
}

Bool RegisterShaderPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                          const String& description, LONG disklevel, void*) {
  PluginRecord r = NodeRecord(PLUGINKIND_SHADER, id, name, info, alloc, description);
  r.diskLevel = disklevel;
  return Register(std::move(r), nullptr);
}

Bool RegisterMaterialPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                            const String& description, LONG disklevel) {
  PluginRecord r = NodeRecord(PLUGINKIND_MATERIAL, id, name, info, alloc, description);
  r.diskLevel = disklevel;
  return Register(std::move(r), nullptr);
}

// Video post records also keep their priority.
Bool RegisterVideoPostPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                             const String& description, LONG disklevel, LONG priority, void*) {
  PluginRecord r = NodeRecord(PLUGINKIND_VIDEOPOST, id, name, info, alloc, description);
  r.diskLevel = disklevel;
  r.priority = priority;
  return Register(std::move(r), nullptr);
}

Bool RegisterFalloffPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                           const String& description) {
  return Register(NodeRecord(PLUGINKIND_FALLOFF, id, name, info, alloc, description), nullptr);
}

// Description records need no allocator, and passing res makes ResolveDescription copy from it
// instead of reading the disk.
Bool RegisterDescription(LONG id, const String& name, GeResource* res) {
  // The description's name doubles as the record's name.
  return Register(NodeRecord(PLUGINKIND_DESCRIPTION, id, name, 0, nullptr, name), nullptr, res);
}

// The pointer is returned after unlocking. It stays valid until the record's module is removed or
// the registry is cleared.
const PluginRecord* FindPluginRecord(LONG id) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.byId.find(id);
  return it == reg.byId.end() ? nullptr : it->second;
}

// A snapshot in registration order, with the same lifetime as FindPluginRecord's pointers.
std::vector<const PluginRecord*> AllPluginRecords() {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  std::vector<const PluginRecord*> out;
  for (const auto& r : reg.records) out.push_back(r.get());
  return out;
}

NodeData* AllocPluginData(LONG id) {
  const PluginRecord* r = FindPluginRecord(id);
  // The allocator runs outside the lock, so it may query the registry. An unknown id, or a kind
  // without an allocator such as a tool or command, gives nullptr.
  return (r && r->alloc) ? r->alloc() : nullptr;
}

// Finds only descriptions already resolved by a registration; nothing is loaded here.
const DescriptionResource* FindDescriptionResource(const String& name) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.descriptions.find(name.std());
  return it == reg.descriptions.end() ? nullptr : it->second.get();
}

const DescriptionResource* FindPluginDescription(LONG id) {
  const PluginRecord* r = FindPluginRecord(id);
  // Null both for an unknown id and for a record whose description was not found.
  return r ? r->descriptionData : nullptr;
}

namespace hostreg {

// The old context is returned so the caller can restore it after a module's registrations.
ModuleContext SetCurrentModule(const ModuleContext& ctx) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  ModuleContext old = reg.current;
  reg.current = ctx;
  return old;
}

// Records are detached under the lock and freed outside it. Descriptions are kept because the
// cache is keyed by name, so records of other modules may point at the same ones.
void RemoveModuleRecords(const void* module) {
  Registry& reg = Reg();
  std::vector<std::unique_ptr<PluginRecord>> removed;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (auto it = reg.records.begin(); it != reg.records.end();) {
      if ((*it)->module == module) {
        reg.byId.erase((*it)->id);
        removed.push_back(std::move(*it));
        it = reg.records.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Destructors run unlocked: they may query the registry.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) FreeRecordOwned(**it);
}

void ClearRegistry() {
  Registry& reg = Reg();
  std::vector<std::unique_ptr<PluginRecord>> removed;
  {
    std::lock_guard<std::mutex> lock(reg.mutex);
    removed.swap(reg.records);
    reg.byId.clear();
  }
  // Instances are destroyed before the descriptions are cleared, so destructors that look up a
  // description still find it.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) FreeRecordOwned(**it);
  std::lock_guard<std::mutex> lock(reg.mutex);
  reg.descriptions.clear();
}

}  // namespace hostreg
