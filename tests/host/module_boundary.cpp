// Built only by the test module_boundary, with exactly the settings of a plug-in module: the
// control headers are not on a module's include path, so this must not compile.
#include "hostctl.h"
