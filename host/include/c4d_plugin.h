// The plug-in side of the host interface, one header per kind: node base classes
// (c4d_nodedata.h and c4d_objectdata.h, c4d_tagdata.h, c4d_shaderdata.h, c4d_materialdata.h,
// c4d_videopostdata.h, c4d_falloffdata.h), tools and commands (c4d_tooldata.h), dialogs
// (c4d_gedialog.h), and registration with the entry protocol (c4d_registration.h). Plug-ins may
// include this header for all of them.
#pragma once

#include "c4d_falloffdata.h"
#include "c4d_gedialog.h"
#include "c4d_materialdata.h"
#include "c4d_nodedata.h"
#include "c4d_objectdata.h"
#include "c4d_registration.h"
#include "c4d_shaderdata.h"
#include "c4d_tagdata.h"
#include "c4d_tooldata.h"
#include "c4d_videopostdata.h"
