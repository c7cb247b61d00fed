// Controls of commands shown as submenus: what the host's menu asks and what the user picks.
#pragma once

#include "c4d.h"

namespace hostctl {

// The submenu the host shows for command plug-in `id`: what its GetSubContainer(doc) filled in
// (entry id to text), or an empty container when there is no such command or it answers FALSE.
BaseContainer CommandSubMenu(LONG id, BaseDocument* doc);
// The user picks sub-entry `subid` of command plug-in `id`: FALSE when no such command is
// registered or its GetState is not CMD_ENABLED; otherwise ExecuteSubID(doc, subid)'s answer.
Bool PickSubCommand(LONG id, LONG subid, BaseDocument* doc);

}  // namespace hostctl
