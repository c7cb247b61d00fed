// The edit object of subdivided or deformed display: what the host's view area says the editor
// shows in an object's place. The stand-in makes no such meshes itself; tests set them.
#include <map>
#include <mutex>

#include "c4d_modeling.h"
#include "hostctl_modeling.h"

namespace {

// Nodes are kept by identity, so a freed edit or subdivision object reads NULL.
struct EditEntry {
  LULONG edit = 0, sds = 0;
  LONG division = 0;
};

// Read by drawing threads while the interface thread may set entries.
std::mutex gMutex;
std::map<LULONG, EditEntry> gEntries;

BaseObject* ObjectBySerial(LULONG serial) {
  return serial ? dynamic_cast<BaseObject*>(FindNodeBySerial(serial)) : nullptr;
}

// The entry of op (by identity); false when there is none.
bool Lookup(const BaseObject* op, EditEntry* out) {
  if (!op) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  const auto it = gEntries.find(op->GetSerial());
  if (it == gEntries.end()) return false;
  *out = it->second;
  return true;
}

}  // namespace

BaseObject* BaseObject::GetEditObject(BaseObject** sds, LONG) const {
  EditEntry e;
  const bool found = Lookup(this, &e);
  if (sds) *sds = found ? ObjectBySerial(e.sds) : nullptr;
  return found ? ObjectBySerial(e.edit) : nullptr;
}

LONG SDSObject::GetDivision(BaseObject* sds, BaseObject* op) {
  EditEntry e;
  if (!sds || !Lookup(op, &e) || e.sds != sds->GetSerial()) return 0;
  return e.division;
}

namespace hostctl {

void SetEditObject(BaseObject* op, BaseObject* edit, BaseObject* sds, LONG division) {
  if (!op) return;
  std::lock_guard<std::mutex> lock(gMutex);
  if (!edit && !sds) {
    gEntries.erase(op->GetSerial());
    return;
  }
  gEntries[op->GetSerial()] = {edit ? edit->GetSerial() : 0, sds ? sds->GetSerial() : 0, division};
}

}  // namespace hostctl
