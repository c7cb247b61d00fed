// The scene model: nodes, objects, tags, selections, documents and modelling services.
#pragma once

#include "c4d_scene_types.h"
#include "c4d_scene_atom.h"
#include "c4d_scene_select.h"
#include "c4d_scene_tags.h"
#include "c4d_scene_object.h"
#include "c4d_scene_document.h"
#include "c4d_scene_modeling.h"
#include "c4d_scene_renderdata.h"
#include "c4d_scene_uvw.h"
#include "c4d_ngon.h"
#include "c4d_hnweight.h"
