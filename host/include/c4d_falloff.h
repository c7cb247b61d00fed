// Falloffs (host library 1019541): C4D_Falloff, the host object that gives a node a falloff shape,
// over the built-in "no falloff" shape and the FalloffData plug-ins registered with
// RegisterFalloffPlugin.
//
// Frames (docs/host/evaluation.md, "Falloffs"): a falloff has a global matrix mg (SetMg), a uniform
// scale s and a size vector (parameters FALLOFF_SCALE, FALLOFF_SIZE). Sample(p) maps the world
// point p into the shape's own frame as q = (imp * p) component-divided by (s * size), with imp the
// inverse of mg, and hands q to the shape; the shape's value is then clamped to [0, 1] when
// FALLOFF_CLAMP is set and multiplied by FALLOFF_STRENGTH. Shapes draw and place handles in the
// frame mg with the axes scaled by s * size.
#pragma once

#include "c4d_container.h"
#include "c4d_plugin.h"
#include "c4d_vector.h"

class Description;

enum {
  FALLOFF_LIBRARY_ID = 1019541,
  // The shape under which a falloff applies no weighting: every sample is 1 (times strength).
  FALLOFF_MODE_NONE = 1019543,
  // The message a node answers when it is an effector: data is an EffectorQuery.
  MSG_GET_EFFECTOR_FALLOFF = 1019678
};

// Falloff parameters the host keeps in the owning node's container.
enum {
  FALLOFF_SCALE = 5101,     // Real: uniform scale s, 1
  FALLOFF_SIZE = 5102,      // Vector: size of the shape's unit frame, (100, 100, 100)
  FALLOFF_STRENGTH = 5103,  // Real: factor on every sample, 1
  FALLOFF_CLAMP = 5104,     // Bool: clamp the shape's value to [0, 1], FALSE
  FALLOFF_MODE = 5105       // LONG: the shape, FALLOFF_MODE_NONE or a falloff plug-in id
};

// The record of MSG_GET_EFFECTOR_FALLOFF: the sender sets falloff to NULL; an effector sets it to
// a falloff it owns (and answers TRUE). The sender neither copies nor frees that falloff.
struct EffectorQuery {
  class C4D_Falloff* falloff;
};

// What a shape gets with every call: the falloff's frame as the host prepared it.
class FalloffDataData {
 public:
  Matrix mg;        // global matrix of the falloff
  Matrix imp;       // its inverse
  Vector size = Vector(100.0f, 100.0f, 100.0f);
  Real scale = 1.0f;
  Real strength = 1.0f;
  Bool clamp = FALSE;
  LONG mode = FALLOFF_MODE_NONE;
};

class C4D_Falloff : public HostAllocated {
 public:
  // A new falloff in FALLOFF_MODE_NONE, or NULL when memory is short.
  static C4D_Falloff* Alloc();
  static void Free(C4D_Falloff*& falloff);
  ~C4D_Falloff();
  // It owns its shape: a copy would free it twice. CopyTo makes an independent copy.
  C4D_Falloff(const C4D_Falloff&) = delete;
  C4D_Falloff& operator=(const C4D_Falloff&) = delete;

  // Prepares the falloff from bc (missing host parameters read as their defaults; the shape is
  // bc's FALLOFF_MODE when present, else the current mode) and lets the shape read its own
  // parameters (FalloffData::InitFalloff). With op given, the falloff's matrix becomes op's
  // global matrix (SetMg may move it afterwards); doc is accepted for the interface. FALSE for a
  // NULL container, a mode that is neither FALLOFF_MODE_NONE nor a registered falloff plug-in, a
  // shape that cannot be made or refuses.
  Bool InitFalloff(BaseContainer* bc, BaseDocument* doc, BaseObject* op);
  // Switches to shape type: the shape is made (FalloffData::Init writes its missing defaults into
  // bc) and type is stored as bc's FALLOFF_MODE. The same type keeps the shape. FALSE for an
  // unknown type or short memory; the falloff then keeps its previous shape.
  Bool SetMode(LONG type, BaseContainer* bc);
  LONG GetMode() const { return data_.mode; }
  // Appends the shape's registered description to description (nothing for no falloff or a shape
  // registered without one). FALSE for NULL arguments or a shape whose description is missing.
  Bool AddFalloffToDescription(Description* description, BaseContainer* bc);

  void SetMg(const Matrix& mg);
  Matrix GetMg() const { return data_.mg; }
  const FalloffDataData& GetData() const { return data_; }

  // The value at the world point p (see the frame convention above) into *res. usespline and
  // weight are accepted for the interface (the stand-in has no falloff spline). FALSE for NULL
  // res. A size or scale of 0 makes every shape sample 0 (its frame has collapsed); s * size
  // beyond the Real range does not (the point is divided in double precision).
  Bool Sample(const Vector& p, Real* res, Bool usespline = TRUE, Real weight = 0.0f) const;
  // Draws the shape for the object bh is drawn for. TRUE without a shape to draw.
  Bool Draw(BaseDraw* bd, BaseDrawHelp* bh, LONG drawpass, BaseContainer* bc);
  // A counter that grows whenever the falloff's parameters in bc (the host's and the shape's) or
  // its matrix differ from the previous call.
  LONG GetDirty(BaseContainer* bc);

  // The shape's handles (0 without a shape or bc); positions in the falloff's frame.
  LONG GetHandleCount(BaseContainer* bc);
  void GetHandle(LONG i, BaseContainer* bc, Vector& p, Vector& dir);
  void SetHandle(LONG i, Vector p, BaseContainer* bc);

  // Messages to the shape (none is used by the stand-in's shapes). TRUE.
  Bool Message(LONG id, BaseContainer* bc, void* m);
  // Copies mode, frame and the shape's private state into dest. FALSE for NULL or short memory.
  Bool CopyTo(C4D_Falloff* dest) const;

  // The shape instance (NULL in FALLOFF_MODE_NONE), for tests.
  FalloffData* GetShape() const { return shape_; }

 private:
  C4D_Falloff() = default;
  void ReadHostParameters(const BaseContainer* bc);

  FalloffDataData data_;
  FalloffData* shape_ = nullptr;
  ULONG lastChecksum_ = 0;
  LONG dirty_ = 0;
  bool haveChecksum_ = false;
};
