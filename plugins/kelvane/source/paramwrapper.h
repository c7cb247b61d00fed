// Scaling the host's parametric primitives through their size parameters.
//
// A ParamWrapper reads and writes the size parameters of one primitive type as a vector of up to
// three degrees of freedom. AnalzeParameters measures, on a clone, how the object's half extents
// (GetRad, in its own frame) grow per unit of each degree of freedom. ScaleSolve then picks new
// parameter values so that the extent along one frame axis reaches a target while the box corner
// on the positive side of that axis keeps its other two frame coordinates.
#pragma once

#include "refcounted.h"
#include "c4d.h"

// The clone AnalzeParameters measures on: the object alone, without tags, children or bits.
static constexpr LONG kCloneWithoutTagsAndChildren =
    COPYFLAGS_NO_HIERARCHY | COPYFLAGS_NO_BITS | COPYFLAGS_NO_BRANCHES | COPYFLAGS_STANDALONE;

class ParamWrapper : public RefCounted {
 public:
  BaseObject* object = nullptr;
  DescID ids[6];
  LONG numDof = 0;   // used entries of ids

  // A cone or torus wrapper for those types, a plain one for every other type (which has no
  // degrees of freedom unless its type is a primitive); null when memory is short.
  static SmartPtr<ParamWrapper> alloc(BaseObject* object);

  explicit ParamWrapper(BaseObject* op);
  // Variants are released through a SmartPtr of the base.
  virtual ~ParamWrapper() {}

  // Fills ids and count with the size parameters of op's type; count 0 for other types.
  virtual void getIntDescr(BaseObject* op, DescID* ids, LONG& count);
  virtual LONG getNumDof() { return numDof; }
  // Components 0..numDof-1 from and to the parameters; the others are left alone.
  virtual void get(LVector& v);
  virtual void set(const LVector& v);

 protected:
  LReal Read(LONG i) const;
  void Write(LONG i, LReal value);
};

// Cone: x the larger of the two radii, y the height. Setting x scales the other radius with it.
class ParamWrapperOcone : public ParamWrapper {
 public:
  explicit ParamWrapperOcone(BaseObject* op) : ParamWrapper(op) {}
  LONG getNumDof() override { return 2; }
  void get(LVector& v) override;
  void set(const LVector& v) override;
};

// Torus: x the outer radius of the ring (ring radius + pipe radius), y the pipe radius.
class ParamWrapperOtorus : public ParamWrapper {
 public:
  explicit ParamWrapperOtorus(BaseObject* op) : ParamWrapper(op) {}
  void get(LVector& v) override;
  void set(const LVector& v) override;
};

// Column j: growth of the object's half extents (x, y, z in its own frame) per unit of degree of
// freedom j, measured by finite differences on a clone. A parameter at or near 0 is measured at
// 0.001 with the step 0.0001. Zero when the clone or the wrapper cannot be made.
LMatrix AnalzeParameters(BaseObject* object);

struct ScaleSolve {
  LMatrix absAxes;      // axes with every component made absolute
  LMatrix axes;         // the object's matrix in frame coordinates, offset zero
  LMatrix paramMatrix;  // AnalzeParameters
  LVector params;       // parameter values at the first step
  LVector target;       // wanted half extents along the frame axes
  LONG leadAxis = 0;    // frame axis solved last
  LONG otherAxis = -1;  // frame axis solved first, or -1
  BaseObject* object = nullptr;
  SmartPtr<ParamWrapper> wrapper;
  LONG numDof = 0;      // 0 until Init finds a wrapper with at least one degree of freedom

  // Prepares the solve for object whose matrix in frame coordinates is m; prints the three rows
  // of paramMatrix ("P %lf %lf %lf"). params = *start when given, else the current values.
  void Init(BaseObject* object, const LMatrix& m, LONG leadAxis, LONG otherAxis,
            const LVector* start = nullptr);

  // Solves p so that the object's extent along frame axis a (0 or 1) reaches target[a].
  // Returns 1 when solved; 0 with p unchanged and the console line "  bad parameter matrix" when
  // no box corner lies on the positive side of the axis or the extent along the axis does not
  // depend on any parameter (the solve would divide by zero).
  LONG SolveAxis(LONG a, LVector& p);
};
