// Plug-in ids, string ids and parameter ids of the UV-space generator and its override tag. The
// parameter ids are those of the description resources "Oagenerator" and "Tplaxor" and are saved
// with scenes: they must never change. The LEVEL0_ ids are what scenes of disk level 0 hold;
// AGenerator::Read converts them.
#pragma once

enum {
  ID_AGENERATOR = 1012265,
  ID_TUVMAP = 1018800,

  IDS_AGENERATOR = 1000,
  IDS_TUVMAP = 2000,

  // Info flags the tag registers with: the host's visible (1) and expression (4) tag bits.
  TUVMAP_INFO = 5
};

// Parameters of the generator.
enum {
  AGEN_USECHILDREN = 2100,   // Bool: inputs are the first (and second) child; off: the links
  AGEN_USEUVOBJECT = 2200,   // Bool: the second child is the UV object (children mode)
  AGEN_SURFACELINK = 2300,   // link: source surface (link mode)
  AGEN_UVOBJECTLINK = 2400,  // link: UV object (link mode; in use when it resolves)
  AGEN_RESTRICTION = 2500,   // String: name of a polygon-selection tag on each surface
  AGEN_DRAWUV = 2600,        // Bool: draw the UV layout and the region border
  AGEN_DRAWCOLOR = 2700,     // Vector: pen of that drawing
  AGEN_KEEPINPUTS = 2800,    // Bool: keep the inputs in the dependence list
  AGEN_GROUP_REGION = 3000,  // group of the region parameters, hidden while a UV object is used
  AGEN_WIDTH = 3100,         // Real: region width (at least MIN_SCALE after validation)
  AGEN_FLIPHEIGHT = 3110,    // Bool: flip the height direction
  AGEN_KEEPRATIO = 3120,     // Bool: keep width : height when either is edited
  AGEN_AREARATIO = 3130,     // String, read only: scale^2 x UV area / 3D area
  AGEN_HEIGHT = 3200,        // Real: region height
  AGEN_CENTERX = 3300,       // Real: region centre x
  AGEN_CENTERY = 3400,       // Real: region centre y
  AGEN_FITMODE = 3500,       // LONG: AGEN_FIT_xxx
  AGEN_TILE = 3600,          // Bool: repeat the region
  AGEN_MIRROR = 3700,        // Bool: mirror every other tile
  AGEN_FLIPWIDTH = 3900      // Bool: flip the width direction
};

// Fit modes of the UV transform (AGEN_FITMODE).
enum {
  AGEN_FIT_UNITSQUARE = 1,  // the UV unit square fills the region
  AGEN_FIT_UNIFORM = 2,     // the surfaces' UV box, scaled uniformly
  AGEN_FIT_PERAXIS = 3      // the surfaces' UV box, stretched per axis
};

// Mapping settings: on the generator and, under the same ids, on the override tag.
enum {
  UVMAP_UPMODE = 4001,        // LONG: up-vector mode of the mapped frames
  UVMAP_UPVECTOR = 4002,      // Vector: up vector, used while UVMAP_UPMODE is not 1
  UVMAP_VERTEXSCALE = 4003,   // Bool: per-vertex scale
  UVMAP_NEGATEHEIGHT = 4004,  // Bool: negate the layout z direction
  UVMAP_HEIGHTFACTOR = 4005,  // Real: height factor (at least 0 after validation)
  UVMAP_MAPMODE = 5001,       // LONG: UVMAP_MAP_xxx
  UVMAP_RECURSE = 5002        // Bool: map the children of the inputs one by one
};

enum {
  UVMAP_MAP_FRAMES = 1,           // only the frames (matrices) of the inputs
  UVMAP_MAP_FRAMESANDPOINTS = 2   // frames and points
};

// What the generator has done since it was made, for tests and plughost: sent as the data of
// message MSG_PLAXOR_COUNTERS, which the generator answers by filling it in.
enum { MSG_PLAXOR_COUNTERS = ID_AGENERATOR };
struct PlaxorCounters {
  LONG cacheRebuilds = 0;  // rebuilds of the surface cache (by the evaluation or Execute)
  LONG resultsBuilt = 0;   // new result Nulls handed to the host
  LONG mapperInits = 0;    // surface mappers prepared (first Init) for a mapping
  LONG recordsMapped = 0;  // input objects a surface mapped
};

// The override tag's button: copies the enclosing generator's settings into the tag.
enum { TUVMAP_COPYSETTINGS = 6000 };

// What a disk level 0 container held.
enum {
  LEVEL0_SIZE = 2000,         // Real: width and height alike
  LEVEL0_VERTEXSCALE = 4000,  // Bool
  LEVEL0_DISPLAY = 4096,      // LONG: LEVEL0_DISPLAY_xxx
  LEVEL0_RESTRICTION = 6000,  // String
  LEVEL0_MAPMODE = 7000,      // LONG: 7001 frames only, else frames and points
  LEVEL0_HEIGHT = 8000,       // Real: height factor, its sign the negate switch
  LEVEL0_RECURSE = 11000,     // Bool

  LEVEL0_DISPLAY_NONE = 4097,
  LEVEL0_DISPLAY_KEEP = 4098,
  LEVEL0_DISPLAY_DRAW = 4099,
  LEVEL0_DISPLAY_KEEP2 = 4102,
  LEVEL0_DISPLAY_DRAW2 = 4103,
  LEVEL0_MAPMODE_FRAMES = 7001
};

// Links a cached surface keeps to what it was built from (CachedMapper).
enum {
  CACHEDMAPPER_RESTRICTIONTAG = 9000,  // the polygon-selection tag
  CACHEDMAPPER_UVSOURCE = 9001,        // the UVW tag or the UV polygon object
  CACHEDMAPPER_SURFACE = 9002          // the surface polygon object
};
