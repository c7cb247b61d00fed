// The subdivision weight tag (built-in tag type 1007579): a weight per point and four per
// polygon (one per corner a, b, c, d) that a subdivision surface reads to pull its surface
// towards the cage.
#pragma once

#include "c4d_scene_tags.h"

enum { Thnweight = 1007579 };

// What HNWeightTag::GetTagData hands out: the tag's own arrays, valid until the next
// GetTagData or until the tag is freed. Writers set *changed to TRUE after changing weights.
struct HNData {
  Real* pointWeight = nullptr;    // pointCount weights
  LONG pointCount = 0;
  Real* polygonWeight = nullptr;  // 4 * polygonCount weights, corners a, b, c, d per polygon
  LONG polygonCount = 0;
  Bool* changed = nullptr;        // the tag's changed flag
};

class HNWeightTag : public BaseTag {
 public:
  // A new tag with no weights, or NULL when memory is short (BaseTag::Alloc(Thnweight) and
  // BaseObject::MakeTag make the same).
  static HNWeightTag* Alloc();
  // Sizes the weights to the point and polygon counts the tag's object has now (kept values
  // stay, new ones are 0; a point object without polygons has none) and hands them out. Counts
  // as a write (bumps the data counters of the tag and its object). FALSE (data untouched) for a
  // tag on no point object or when memory is short.
  Bool GetTagData(HNData* data);
  Bool IsChanged() const { return changed_; }

  Bool CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const override;
  ~HNWeightTag() override;

 private:
  HNWeightTag() : BaseTag(Thnweight) {}
  Real* points_ = nullptr;
  Real* polygons_ = nullptr;
  LONG pointCount_ = 0, polygonCount_ = 0;
  Bool changed_ = FALSE;
};
