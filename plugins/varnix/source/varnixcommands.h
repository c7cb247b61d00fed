// The three clipboard commands and their registration.
#pragma once

#include "c4d.h"

class Copy : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override;
  LONG GetState(BaseDocument* doc) override;
};

class Paste : public CommandData {
 public:
  // Pastes into the active polygon objects; the pasted polygons are selected while Shift is
  // held.
  Bool Execute(BaseDocument* doc) override;
  // Enabled when the document has an active polygon object and the clipboard holds something.
  LONG GetState(BaseDocument* doc) override;
};

// Paste that always selects the pasted polygons.
class PasteSelected : public Paste {
 public:
  Bool Execute(BaseDocument* doc) override;
};

// Registers Copy, Paste and Paste Selected under their names (strings 0-2, help texts 3-5). When
// any of the three names is missing, nothing is registered and the result is TRUE; otherwise the
// registrations stop at the first the host refuses, with FALSE.
Bool RegisterVarnix();
