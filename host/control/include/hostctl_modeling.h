// Controls of the edit-object query (BaseObject::GetEditObject, SDSObject::GetDivision): what
// the host's view area shows in an object's place while subdivided or deformed display is on.
#pragma once

#include "c4d_modeling.h"

namespace hostctl {

// From now on op->GetEditObject(&s, flags) answers edit with s = sds, and
// SDSObject::GetDivision(sds, op) answers division. Objects are kept by identity and not owned:
// a freed edit or sds object reads NULL. edit and sds both NULL forget op's entry.
void SetEditObject(BaseObject* op, BaseObject* edit, BaseObject* sds, LONG division);

}  // namespace hostctl
