// Documents: the object tree, the selection, the editing mode, time, per-document data, undo;
// the host's list of documents, world plug-in data and events.
#pragma once

#include <map>
#include <vector>

#include "c4d_scene_object.h"

class BaseDraw;
class RenderData;
class BaseMaterial;
class UndoGroup;

// Extra per-document state that other host areas attach to a document (views, render data...).
// The document owns it and deletes it with itself.
class DocumentExtension {
 public:
  virtual ~DocumentExtension() = default;
};

// Document parameters (its container).
enum {
  DOCUMENT_FPS = 1,  // LONG frames per second, 30
};

// Settings containers of BaseDocument::GetData / SetData.
enum {
  DOCUMENTSETTINGS_GENERAL = 0,   // the document's parameter container
  DOCUMENTSETTINGS_MODELING = 1,  // a container of the document's own
};

class BaseDocument : public BaseList2D {
 public:
  static BaseDocument* Alloc();
  // Frees the document (taking it out of the host's list first, as KillDocument does).
  static void Free(BaseDocument*& doc);
  ~BaseDocument() override;

  BaseDocument* GetDocument() const override { return const_cast<BaseDocument*>(this); }
  Bool IsInstanceOf(LONG id) const override { return id == Tbasedocument; }
  // Copies parameters, mode, time and clones of all objects (not undo, views or extensions).
  Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const override;

  BaseObject* GetFirstObject() const { return static_cast<BaseObject*>(objects_.GetFirst()); }
  // Inserts op (removed from wherever it was) under parent after pred; with neither, first at
  // the top level; with pred only, after pred. A NULL op does nothing.
  void InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred);
  // The object's top-level list (for other areas that walk or extend it).
  GeListHead* GetObjectList() { return &objects_; }

  // Selection: the objects whose BIT_ACTIVE is set.
  // The first selected object in depth-first order, or NULL.
  BaseObject* GetActiveObject() const;
  // Fills arr (flushed first) with the selected objects in depth-first order. With children
  // FALSE an object below a selected object is left out.
  void GetActiveObjects(AtomArray& arr, Bool children) const;
  // As GetActiveObjects, keeping only polygon objects; with children FALSE a polygon object is
  // left out only when it lies below a selected polygon object.
  void GetActivePolygonObjects(AtomArray& arr, Bool children) const;
  // mode SELECTION_NEW makes op the only selected object, ADD adds it, SUB removes it; a NULL op
  // with NEW clears the selection. Bumps the selection counter of each object whose bit changes.
  void SetSelection(BaseList2D* op, LONG mode = SELECTION_NEW);
  void SetActiveObject(BaseObject* op, LONG mode = SELECTION_NEW) { SetSelection(op, mode); }

  // Editing mode (Mpoints 5, Medges 6, Mpolygons 7, Mmodel 11, ...); starts as Mmodel.
  LONG GetMode() const { return mode_; }
  void SetMode(LONG m) { mode_ = m; }

  BaseTime GetTime() const { return time_; }
  void SetTime(const BaseTime& t) { time_ = t; }
  LONG GetFps() const;

  // The view the user works in; the viewport area sets it. NULL without views.
  BaseDraw* GetActiveBaseDraw() const { return activeDraw_; }
  // The document's n-th view (0 based) in the order the views were added, or NULL; defined by
  // the viewport area (c4d_view_document.h).
  BaseDraw* GetBaseDraw(LONG n) const;
  void SetActiveBaseDraw(BaseDraw* bd) { activeDraw_ = bd; }

  // Materials (c4d_material.h), defined by the render area. The document owns its materials
  // and frees them with itself. InsertMaterial puts mat (taken out of wherever it was) after
  // pred, or first without pred; a NULL mat does nothing.
  void InsertMaterial(BaseMaterial* mat, BaseMaterial* pred = nullptr);
  BaseMaterial* GetFirstMaterial() const;

  // An object that stands for the selection's axis: its global matrix is the active object's
  // (the unit matrix without one) at the time of the call. Owned by the document.
  BaseObject* GetHelperAxis();

  // Settings containers by type (DOCUMENTSETTINGS_xxx): GENERAL is the document's parameter
  // container, MODELING one of its own. GetData of another type is empty; SetData merges bc into
  // the container (FALSE for another type). Defined with the document data (host/source/docdata).
  using BaseList2D::GetData;
  using BaseList2D::SetData;
  BaseContainer GetData(LONG type) const;
  Bool SetData(LONG type, const BaseContainer& bc);
  // The render settings the document renders with, owned by the document (made on first use);
  // NULL when memory is short.
  RenderData* GetActiveRenderData();

  // Per-document state of other host areas, by key (a plug-in or area id). Setting a key deletes
  // the extension held there before; NULL removes it.
  void SetExtension(LONG key, DocumentExtension* ext);
  DocumentExtension* GetExtension(LONG key) const;

  // --- Undo ------------------------------------------------------------------------------------
  // StartUndo opens a group (nested calls only count); EndUndo closes it. AddUndo records what
  // undo restores for node before it changes (UNDO_xxx); FALSE outside a group, for an unknown
  // kind, a NULL node or when memory is short. DoUndo restores the last closed group (an open
  // group is closed first) in reverse order and returns FALSE when there is nothing to undo.
  Bool StartUndo();
  Bool EndUndo();
  Bool AddUndo(LONG kind, BaseList2D* node);
  Bool DoUndo(Bool multiple = FALSE);
  // Number of closed undo groups held.
  LONG GetUndoCount() const { return LONG(undo_.size()); }

  // One evaluation pass over the document (c4d_eval.h): the execution list, then the deformers.
  // bt may be NULL (no break). animation, expressions and flags are accepted and ignored; with
  // caches FALSE the deformers are not applied. FALSE when bt broke the pass off.
  Bool ExecutePasses(BaseThread* bt, Bool animation, Bool expressions, Bool caches, LONG flags);

 protected:
  BaseDocument();
  C4DAtom* AllocSame() const override;

 private:
  GeListHead objects_;
  LONG mode_ = Mmodel;
  BaseTime time_;
  BaseDraw* activeDraw_ = nullptr;
  BaseObject* helperAxis_ = nullptr;
  std::map<LONG, DocumentExtension*> extensions_;
  std::vector<UndoGroup*> undo_;
  UndoGroup* open_ = nullptr;
  LONG openDepth_ = 0;
};

// The host's documents. GetActiveDocument is NULL until a document is inserted; the host program
// inserts one at start.
BaseDocument* GetActiveDocument();
// Adds doc to the host's list (the host owns it from then on).
void InsertBaseDocument(BaseDocument* doc);
// Makes a listed document the active one; others are ignored.
void SetActiveDocument(BaseDocument* doc);
// Removes doc from the list and frees it; the next listed document becomes active.
void KillDocument(BaseDocument*& doc);
BaseDocument* GetFirstDocument();

// Settings of a plug-in kept by the host across documents: the stored container, or NULL ...
BaseContainer* GetWorldPluginData(LONG id);
// ... and storing it: with add TRUE, bc is merged into the stored container, else replaces it.
Bool SetWorldPluginData(LONG id, const BaseContainer& bc, Bool add = TRUE);

// Event notifications; the stand-in records them for tests (hostctl_scene.h).
void EventAdd(LONG flags = 0);
void SpecialEventAdd(LONG type, VULONG p1 = 0, VULONG p2 = 0);
