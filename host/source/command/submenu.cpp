// Commands shown as submenus: the base class defaults and the user's pick of a sub-entry.
#include "c4d_registry.h"
#include "c4d_tooldata.h"
#include "hostctl_command.h"

Bool CommandData::GetSubContainer(BaseDocument*, BaseContainer&) { return FALSE; }
Bool CommandData::ExecuteSubID(BaseDocument*, LONG) { return FALSE; }

namespace hostctl {

namespace {

CommandData* FindCommand(LONG id) {
  const PluginRecord* rec = FindPluginRecord(id);
  return rec ? rec->GetCommand() : nullptr;
}

}  // namespace

BaseContainer CommandSubMenu(LONG id, BaseDocument* doc) {
  BaseContainer submenu;
  CommandData* cmd = FindCommand(id);
  if (!cmd || !cmd->GetSubContainer(doc, submenu)) return BaseContainer();
  return submenu;
}

Bool PickSubCommand(LONG id, LONG subid, BaseDocument* doc) {
  CommandData* cmd = FindCommand(id);
  if (!cmd || cmd->GetState(doc) != CMD_ENABLED) return FALSE;
  return cmd->ExecuteSubID(doc, subid);
}

}  // namespace hostctl
