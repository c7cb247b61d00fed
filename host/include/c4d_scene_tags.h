// Tags: nodes attached to an object. Variable tags hold one element per point, polygon or
// segment; the point and polygon arrays of point and polygon objects live in their point (5600)
// and polygon (5604) tags.
#pragma once

#include "c4d_polygon.h"
#include "c4d_scene_atom.h"
#include "c4d_scene_select.h"

class BaseObject;
class BaseMaterial;

namespace hostctl {
struct Access;
}

class BaseTag : public BaseList2D {
 public:
  // A new tag of a built-in or registered plug-in tag type; NULL for an unknown type or when
  // memory is short. Variable tag types are made with zero elements.
  static BaseTag* Alloc(LONG type);
  static void Free(BaseTag*& tag);
  // Lets other host areas add built-in tag types (see BaseObject::RegisterBuiltinType).
  static void RegisterBuiltinType(LONG type, BaseTag* (*alloc)(LONG type));

  Bool IsInstanceOf(LONG id) const override { return id == type_ || id == Tbase; }
  // The object the tag is attached to, or NULL.
  BaseObject* GetObject() const;
  BaseDocument* GetDocument() const override;
  ~BaseTag() override;

 protected:
  explicit BaseTag(LONG type) : BaseList2D(type) {}
  // Clones start as BaseTag::Alloc of the same type, so plug-in tags get their NodeData.
  C4DAtom* AllocSame() const override;
};

// A tag with one fixed-size element per point, polygon or segment.
class VariableTag : public BaseTag {
 public:
  // A new tag of a variable type (point, polygon, segment, tangent, UVW, vertex map) with count
  // zeroed elements; NULL for another type, a negative count or when memory is short.
  static VariableTag* Alloc(LONG type, LONG count);

  LONG GetDataCount() const { return count_; }
  // Element size in bytes of a variable tag type, 0 for other types.
  static LONG ElementSize(LONG type);
  const void* GetDataAddressR() const { return data_; }
  // Write access: bumps the data counters of the tag and of its object.
  void* GetDataAddressW();
  // Changes the element count, keeping the common prefix and zeroing new elements. FALSE (and
  // unchanged) for a negative count or when memory is short. Bumps the data counters.
  Bool Resize(LONG count);
  // Resizes n tags to counts[i], all or none: FALSE (nothing changed) when memory is short.
  static Bool ResizeTogether(VariableTag* const* tags, const LONG* counts, LONG n);

  Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const override;
  ~VariableTag() override;

 protected:
  explicit VariableTag(LONG type) : BaseTag(type) {}

 private:
  friend class BaseTag;
  friend struct hostctl::Access;  // the modelling kernel swaps in prepared element blocks
  void* data_ = nullptr;
  LONG count_ = 0;
};

class UVWTag : public VariableTag {
 public:
  static UVWTag* Alloc(LONG count);
  static void Free(UVWTag*& tag) { BaseTag* t = tag; BaseTag::Free(t); tag = nullptr; }
  // The UVs of polygon i; zero UVs for an index out of range.
  UVWStruct Get(LONG i) const;
  // Sets the UVs of polygon i (bumps the data counters); an index out of range does nothing.
  void Set(LONG i, const UVWStruct& s);

 protected:
  UVWTag() : VariableTag(Tuvw) {}
  friend class BaseTag;
  friend class VariableTag;
};

// A named element selection: point (5674), polygon (5673) or edge (5701) selection tag.
class SelectionTag : public BaseTag {
 public:
  static SelectionTag* Alloc(LONG type);
  BaseSelect* GetBaseSelect() { return &sel_; }
  const BaseSelect* GetBaseSelect() const { return &sel_; }
  Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const override;

 protected:
  explicit SelectionTag(LONG type) : BaseTag(type) {}
  friend class BaseTag;

 private:
  BaseSelect sel_;
};

// Texture tag parameters.
enum {
  TEXTURETAG_PROJECTION = 1004,  // LONG: 0 spherical, 1 cylindrical, 2 flat, ..., 6 UVW
  TEXTURETAG_MATERIAL = 1010,    // link to the tag's material (c4d_material.h)
};

// A texture tag with its projection matrix (relative to the object).
class TextureTag : public BaseTag {
 public:
  static TextureTag* Alloc();
  Matrix GetMl() const { return ml_; }
  // The second argument is reserved. Bumps the tag's matrix and data counters.
  void SetMl(const Matrix& m, LONG flags = 0);
  // The linked material (TEXTURETAG_MATERIAL) while it exists, else NULL; defined by the render
  // area. SetMaterial links mat (NULL: none) and bumps the data counter.
  BaseMaterial* GetMaterial() const;
  void SetMaterial(BaseMaterial* mat);
  Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const override;

 protected:
  TextureTag() : BaseTag(Ttexture) {}
  friend class BaseTag;

 private:
  Matrix ml_;
};

// Phong tag parameters (Init writes these defaults).
enum {
  PHONGTAG_PHONG_ANGLELIMIT = 1001,  // Bool, FALSE
  PHONGTAG_PHONG_ANGLE = 1002,       // Real radians, 80 degrees
  PHONGTAG_PHONG_USEEDGES = 1003,    // Bool, FALSE
};
