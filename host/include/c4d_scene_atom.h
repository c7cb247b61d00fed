// The scene's node model: atoms, list nodes and named nodes with parameters, bits, dirty
// counters and identities.
//
// Every scene node (document, object, tag, and the views, shaders and materials other areas add)
// derives from BaseList2D. Nodes are made by their class's static Alloc and come from the host
// allocator (HostAllocated), so an allocation failure gives NULL and nothing leaks.
//
// Conventions (docs/host/scene.md, "Scene model"):
// - Type ids: objects Obase 5155, point objects 5156, polygon 5100, ... (c4d_scene_types.h).
// - Dirty counters: matrix (2), data (4), selection (8), cache (16), children (32). GetDirty(flags)
//   is the sum of the selected counters; counters only grow, never restored by undo.
// - Identity: GetNodeIdentity gives two 32-bit words, unique while the host runs.
#pragma once

#include "c4d_container.h"
#include "c4d_scene_types.h"

class GeListNode;
class GeListHead;
class BaseList2D;
class BaseDocument;
class NodeData;
class AliasTrans;
class BaseShader;

// One level of a parameter id: the id, its data type (DA_xxx) and the creator (0: the host).
struct DescLevel {
  LONG id = 0;
  LONG dtype = 0;
  LONG creator = 0;
  DescLevel() = default;
  DescLevel(LONG i, LONG t = 0, LONG c = 0) : id(i), dtype(t), creator(c) {}
  friend bool operator==(const DescLevel& a, const DescLevel& b) { return a.id == b.id; }
};

// A parameter id of up to three levels. A two-level id (vector, component) with component 1000,
// 1001 or 1002 addresses the x, y or z component of a vector parameter.
class DescID {
 public:
  DescID() = default;
  DescID(LONG id) : depth_(1) { lv_[0] = DescLevel(id); }
  DescID(const DescLevel& a) : depth_(1) { lv_[0] = a; }
  DescID(const DescLevel& a, const DescLevel& b) : depth_(2) { lv_[0] = a; lv_[1] = b; }
  DescID(const DescLevel& a, const DescLevel& b, const DescLevel& c) : depth_(3) {
    lv_[0] = a; lv_[1] = b; lv_[2] = c;
  }
  LONG GetDepth() const { return depth_; }
  // Level i (0 based); a level past the depth reads as id 0.
  const DescLevel& operator[](LONG i) const { static const DescLevel kNone; return i >= 0 && i < depth_ ? lv_[i] : kNone; }
  void PushId(const DescLevel& l) { if (depth_ < 3) lv_[depth_++] = l; }
  friend bool operator==(const DescID& a, const DescID& b) {
    if (a.depth_ != b.depth_) return false;
    for (LONG i = 0; i < a.depth_; ++i) if (!(a.lv_[i] == b.lv_[i])) return false;
    return true;
  }
  friend bool operator!=(const DescID& a, const DescID& b) { return !(a == b); }

 private:
  DescLevel lv_[3];
  LONG depth_ = 0;
};

// Base of every scene node: a type id, parameters, messages and cloning.
class C4DAtom : public HostAllocated {
 public:
  virtual ~C4DAtom() = default;
  C4DAtom(const C4DAtom&) = delete;
  C4DAtom& operator=(const C4DAtom&) = delete;

  // The node's type id: a built-in id (c4d_scene_types.h) or the plug-in id it was made with.
  LONG GetType() const { return type_; }
  // TRUE when the node is of type id or of a class the type belongs to (a polygon object is also
  // a point object 5156 and an object 5155; every tag is a Tbase 5618).
  virtual Bool IsInstanceOf(LONG id) const { return id == type_; }

  // Reads or writes one parameter; FALSE when the node has no such parameter. Flags are reserved.
  virtual Bool GetParameter(const DescID& id, GeData& data, LONG flags);
  virtual Bool SetParameter(const DescID& id, const GeData& data, LONG flags);

  // Sends a message to the node (and its plug-in data). MSG_UPDATE (5) bumps the data counter.
  virtual Bool Message(LONG type, void* data = nullptr);

  // A copy of the node (COPYFLAGS_xxx say what is left out), or NULL when memory is short. The
  // copy has a new identity and fresh dirty counters and is not inserted anywhere.
  C4DAtom* GetClone(LONG flags, AliasTrans* trn = nullptr) const;
  // Copies this node's content into dst, a node of the same type; FALSE for another type or when
  // memory is short (dst is then left as it was where possible).
  virtual Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const;

 protected:
  explicit C4DAtom(LONG type) : type_(type) {}
  // A blank node of the same class and type, for cloning; NULL when memory is short.
  virtual C4DAtom* AllocSame() const = 0;

  LONG type_;
};

// Anchor of a list of top-level nodes (a document's objects, an object's tags). It belongs to
// its owner node and is not a node itself.
class GeListHead {
 public:
  explicit GeListHead(GeListNode* owner) : owner_(owner) {}
  ~GeListHead();  // frees every node still in the list
  GeListHead(const GeListHead&) = delete;
  GeListHead& operator=(const GeListHead&) = delete;

  GeListNode* GetFirst() const { return first_; }
  GeListNode* GetLast() const;
  GeListNode* GetOwner() const { return owner_; }
  // Insert node (removed from wherever it was) first or last in the list.
  void InsertFirst(GeListNode* node);
  void InsertLast(GeListNode* node);
  // Frees every node of the list and their subtrees.
  void FreeAll();

 private:
  friend class GeListNode;
  void Changed();
  GeListNode* owner_;
  GeListNode* first_ = nullptr;
  bool notify_ = true;  // off while the owner is being destroyed
};

// A node in a tree: siblings, parent and children, or a top-level node of a GeListHead.
class GeListNode : public C4DAtom {
 public:
  // Freeing a node frees its children with it and takes it out of its tree.
  ~GeListNode() override;

  GeListNode* GetNext() const { return next_; }
  GeListNode* GetPred() const { return pred_; }
  GeListNode* GetUp() const { return up_; }
  GeListNode* GetDown() const { return down_; }
  GeListNode* GetDownLast() const;
  // The list this node lies in at top level, or NULL.
  GeListHead* GetListHead() const;

  // Insertion first removes the node from where it was. Inserting a node into its own subtree,
  // relative to itself or relative to NULL does nothing.
  void InsertUnder(GeListNode* parent);
  void InsertUnderLast(GeListNode* parent);
  void InsertBefore(GeListNode* next);
  void InsertAfter(GeListNode* pred);
  // Takes the node (with its subtree) out of its tree; the caller owns it from then on.
  void Remove();
  // TRUE when n is this node or lies below it (through children and the tag lists of objects).
  bool IsAncestorOf(const GeListNode* n) const;

  // The document the node lies in (a document is its own), or NULL.
  virtual BaseDocument* GetDocument() const;
  // Info flags: OBJECT_xxx for objects, the registered flags for plug-in nodes.
  virtual LONG GetInfo() const { return 0; }

 protected:
  explicit GeListNode(LONG type) : C4DAtom(type) {}
  // Called when the node's children (list NULL) or one of its own lists changed.
  virtual void ListChanged(GeListHead* list) { (void)list; }
  // Replaces dst's children by clones of this node's (none with COPYFLAGS_NO_HIERARCHY).
  Bool CopyChildrenTo(GeListNode* dst, LONG flags, AliasTrans* trn) const;

 private:
  friend class GeListHead;
  void Link(GeListNode* up, GeListHead* head, GeListNode* pred, GeListNode* next);

  GeListNode* next_ = nullptr;
  GeListNode* pred_ = nullptr;
  GeListNode* up_ = nullptr;
  GeListNode* down_ = nullptr;
  GeListHead* head_ = nullptr;  // set on top-level nodes only
};

// A named node with a parameter container, bits, dirty counters, an identity and, for plug-in
// types, the plug-in's NodeData.
class BaseList2D : public GeListNode {
 public:
  ~BaseList2D() override;

  String GetName() const { return name_; }
  void SetName(const String& name) { name_ = name; }

  // Node bits (BIT_xxx). Bit 2 (BIT_ACTIVE) is the selection of objects and tags in a document.
  void SetBit(LONG mask) { bits_ |= mask; }
  void DelBit(LONG mask) { bits_ &= ~mask; }
  void ToggleBit(LONG mask) { bits_ ^= mask; }
  Bool GetBit(LONG mask) const { return (bits_ & mask) != 0; }
  LONG GetAllBits() const { return bits_; }
  void SetAllBits(LONG bits) { bits_ = bits; }

  // The parameter container itself. Writing through it bumps no counter: send MSG_UPDATE after.
  BaseContainer* GetDataInstance() { return &data_; }
  const BaseContainer* GetDataInstance() const { return &data_; }
  // A copy of the parameter container.
  BaseContainer GetData() const { return data_; }
  // With add TRUE, merges bc into the container; else replaces it. Bumps the data counter.
  Bool SetData(const BaseContainer& bc, Bool add = TRUE);

  Bool GetParameter(const DescID& id, GeData& data, LONG flags) override;
  Bool SetParameter(const DescID& id, const GeData& data, LONG flags) override;
  Bool Message(LONG type, void* data = nullptr) override;
  Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const override;

  // Sum of the dirty counters selected by flags (DIRTY_xxx).
  ULONG GetDirty(LONG flags) const;
  // Bumps each counter selected by flags by one.
  void SetDirty(LONG flags);

  // The plug-in's instance for plug-in types, else NULL.
  NodeData* GetNodeData() const { return nodeData_; }
  // Info flags: built-in flags, or the flags a plug-in type registered.
  LONG GetInfo() const override { return info_; }

  // Shaders this node owns (a material's channels, the shaders a shader links): a list freed
  // with the node, whose members' GetDocument is the owner's. InsertShader takes sh out of where
  // it was and puts it after pred (first when pred is NULL or not in this list); FALSE, leaving
  // sh with the caller, when memory is short. Defined in host/source/render/shaderlist.cpp.
  Bool InsertShader(BaseShader* sh, BaseShader* pred = nullptr);
  BaseShader* GetFirstShader() const;

  // Identity words (see GetNodeIdentity).
  ULONG GetIdentityFirst() const { return ULONG(serial_ & 0xffffffffu); }
  ULONG GetIdentitySecond() const { return ULONG(serial_ >> 32); }
  LULONG GetSerial() const { return serial_; }

 protected:
  explicit BaseList2D(LONG type);
  // A change of children bumps the children counter.
  void ListChanged(GeListHead* list) override;
  // For plug-in node types (host areas call this from their node classes' Alloc): makes the
  // NodeData of the registered plug-in with this node's type id through the registry, checks
  // that it was registered as `kind` (PLUGINKIND_xxx), takes its info flags and calls its Init.
  // FALSE (nothing attached) for an unknown id, another kind, a failed Init or short memory.
  Bool AttachPluginData(LONG kind);
  // Attaches data (NULL: short memory) to this node with the given info flags and calls its Init;
  // FALSE, with data freed and nothing attached, when Init fails. For nodes whose data the host
  // makes itself (its own shaders).
  Bool AttachNodeData(NodeData* data, LONG info);
  // node with its plug-in's data attached (AttachPluginData), or NULL: a node that cannot take it
  // (or none) is deleted. For the node classes' Alloc.
  template <class T> static T* WithPluginData(T* node, LONG kind) {
    if (node && !static_cast<BaseList2D*>(node)->AttachPluginData(kind)) {
      delete node;
      return nullptr;
    }
    return node;
  }
  // Calls the NodeData's Free and deletes it; the most derived node destructor calls this while
  // the node is still whole (BaseList2D's own destructor is the fallback).
  void FreePluginData();

  NodeData* nodeData_ = nullptr;
  LONG info_ = 0;

 private:
  String name_;
  LONG bits_ = 0;
  BaseContainer data_;
  ULONG dirty_[kDirtyCounterCount] = {};
  LULONG serial_;
  GeListHead* shaders_ = nullptr;  // made by the first InsertShader
};

// The two 32-bit identity words of a node, first word first: stable for the node's life and never
// given to another node while the host runs. A NULL node gives 0xffffffff twice and FALSE.
Bool GetNodeIdentity(const BaseList2D* node, ULONG& first, ULONG& second);

// The live node with the given serial, or NULL once it is freed. Thread-safe.
BaseList2D* FindNodeBySerial(LULONG serial);

// An array of atoms that does not own them.
class AtomArray : public HostAllocated {
 public:
  static AtomArray* Alloc();
  static void Free(AtomArray*& arr);

  LONG GetCount() const { return LONG(items_.size()); }
  // The atom at index i, or NULL out of range.
  C4DAtom* GetIndex(LONG i) const { return i >= 0 && i < GetCount() ? items_[size_t(i)] : nullptr; }
  void Append(C4DAtom* a) { items_.push_back(a); }
  void Flush() { items_.clear(); }
  C4DAtom* GetFirst() const { return GetIndex(0); }
  LONG Find(const C4DAtom* a) const;

 private:
  std::vector<C4DAtom*> items_;
};
