// Scene evaluation of the stand-in host: the evaluation thread handed to plug-ins, the execution
// list that objects and tags join, and the document pass (BaseDocument::ExecutePasses) that runs
// the execution list, then generators and deformers.
//
// Conventions (docs/host/evaluation.md, "Scene evaluation"):
// - A pass runs, in order: (1) every entry of the execution list, ascending by priority
//   (type + priority; equal values keep document order), each calling its node's Execute;
//   (2) a depth-first walk of the objects, children before their parent: an active generator
//   (OBJECT_GENERATOR, deform mode on) gets GetVirtualObjects and keeps the result as its cache,
//   which is then walked alike; active deformer children (OBJECT_MODIFIER) then deform a fresh
//   copy of their parent (a spline's line form, each point object of a generator's cache): the
//   object's own points are never written, the result is its deform cache.
// - The thread is polled before every execution entry, GetVirtualObjects and ModifyObject; a
//   break ends the pass (FALSE) and what it left unfinished is rebuilt by the next pass.
#pragma once

#include <vector>

#include "c4d_scene.h"

namespace hostctl {
struct Access;
}

// The thread an evaluation runs on. Plug-ins only ask TestBreak; the host (and tests, through
// hostctl_eval.h) request a break, or script one to come at a given question.
class BaseThread {
 public:
  BaseThread() = default;
  BaseThread(const BaseThread&) = delete;
  BaseThread& operator=(const BaseThread&) = delete;

  // TRUE once a break was requested (for this thread, or for all the host's work when the user
  // stops it). Every call counts as one question.
  Bool TestBreak();

 private:
  friend struct hostctl::Access;
  bool ended_ = false;
  LONG breakAt_ = 0;  // question from which on every answer is TRUE; 0 never
  LONG questions_ = 0;
};

// Priority types of the execution list; an entry's place is type + priority.
enum {
  EXECUTION_INITIAL = 1000,
  EXECUTION_ANIMATION = 2000,
  EXECUTION_EXPRESSION = 3000,
  EXECUTION_DYNAMICS = 4000,
  EXECUTION_GENERATOR = 5000
};

// What the host hands a generator's GetVirtualObjects: the document being evaluated, the
// generator's global matrix (for an object in a cache: its generator's global matrix times the
// cache's local matrices) and the evaluation thread.
class HierarchyHelp {
 public:
  HierarchyHelp(BaseDocument* doc, const Matrix& mg, BaseThread* bt) : doc_(doc), mg_(mg), bt_(bt) {}
  BaseDocument* GetDocument() const { return doc_; }
  Matrix GetMg() const { return mg_; }
  BaseThread* GetThread() const { return bt_; }

 private:
  BaseDocument* doc_;
  Matrix mg_;
  BaseThread* bt_;
};

// Results of ObjectData::Execute and TagData::Execute.
enum {
  EXECUTION_RESULT_OK = 0,
  EXECUTION_RESULT_USERBREAK = 1,
  EXECUTION_RESULT_MEMORYERROR = 2
};

// The execution list of one pass. Objects join through ObjectData::AddToExecution; a tag joins
// through TagData::AddToExecution or, when that answers FALSE, at EXECUTION_EXPRESSION.
class PriorityList {
 public:
  // Adds node (an object or a tag) at type + priority; a NULL node is ignored. FALSE for NULL.
  Bool Add(GeListNode* node, LONG type, LONG priority);

 private:
  friend struct hostctl::Access;
  struct Entry {
    GeListNode* node;
    LONG priority;  // type + priority, held to the LONG range
    LONG order;     // insertion order, breaks ties
  };
  // Entries sorted by priority, ties in insertion order.
  std::vector<Entry> Sorted() const;

  std::vector<Entry> entries_;
};

// Restriction tag: put on a deformer, it names the vertex maps of the deformed object that weigh
// the deformer (PointObject::CalcVertexMap).
enum {
  Trestriction = 5683,
  RESTRICTIONTAG_NAME_01 = 1001,  // String: name of a vertex-map tag; 1001 .. 1006
  RESTRICTIONTAG_NAME_COUNT = 6
};
