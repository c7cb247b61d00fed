// The plug-in interface of the stand-in host: include this one header.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"
#include "c4d_memory.h"
#include "c4d_string.h"
#include "c4d_container.h"
#include "c4d_baselink.h"
#include "c4d_console.h"
#include "c4d_bitmap.h"
#include "c4d_resource.h"
#include "c4d_plugin.h"
#include "c4d_random.h"
#include "c4d_view_projection.h"
#include "c4d_view.h"
#include "c4d_view_input.h"
#include "c4d_view_threads.h"
#include "c4d_render.h"
