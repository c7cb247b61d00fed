// A node's description as the attribute manager sees it: one settings container per parameter,
// built from the registered description resources (c4d_resource.h), which a plug-in may adjust in
// NodeData::GetDDescription (hide a parameter, change a range).
//
// Building the description of a node (GetNodeDescription): the host gives the plug-in an empty
// Description; when GetDDescription sets DESCFLAGS_DESC_LOADED the host uses what it filled,
// else it loads the registered description of the node's type itself. LoadDescription puts the
// parameters of included descriptions first, each parameter once (a later entry with the same id
// replaces an earlier one in place).
#pragma once

#include <utility>
#include <vector>

#include "c4d_container.h"
#include "c4d_memory.h"
#include "c4d_scene_atom.h"

struct DescriptionResource;
class BaseList2D;

// Entries of a parameter's settings container.
enum {
  DESC_NAME = 1,         // String: the label
  DESC_PARENTGROUP = 2,  // LONG: id of the enclosing group (0: top level)
  DESC_MIN = 3,          // Real: lower bound (present only when the resource gives one)
  DESC_MAX = 4,          // Real: upper bound (likewise)
  DESC_STEP = 5,         // Real: step of the arrows (0: the host's default)
  DESC_UNIT = 6,         // LONG: DESC_UNIT_xxx
  DESC_CYCLE = 7,        // container: choice id -> String label, for LONG choice lists
  DESC_DEFAULT = 8,      // the default value (absent when the resource gives none)
  DESC_COLUMNS = 9,      // LONG: columns of a group
  DESC_ANIMATE = 10,     // Bool: the parameter can be animated
  DESC_DTYPE = 11,       // LONG: DTYPE_xxx
  DESC_HIDE = 15         // Bool: the parameter is not shown
};

// Sent to a node (and its plug-in data) after SetParameter changed one of its parameters; data
// points at the DescID of the parameter.
enum { MSG_DESCRIPTION_POSTSETPARAMETER = 20 };

class Description : public HostAllocated {
 public:
  // A new empty description, or NULL when memory is short.
  static Description* Alloc();
  static void Free(Description*& d);

  // Replaces the content with the description registered for plug-in `id` (or under `name`),
  // included descriptions first. FALSE, leaving the description empty, when none is registered.
  Bool LoadDescription(LONG id);
  Bool LoadDescription(const String& name);
  // Appends the description registered for plug-in `id` (included descriptions first) after the
  // current parameters, as a host service that adds its own parameters to a node's (falloffs).
  // FALSE when none is registered.
  Bool AppendDescription(LONG id);

  // The settings container of the parameter with the first level of id, or NULL. The array of
  // edited nodes is accepted for the interface's sake and not used.
  BaseContainer* GetParameterI(const DescID& id, AtomArray* ar);
  const BaseContainer* GetParameter(const DescID& id) const;

  LONG GetCount() const { return LONG(params_.size()); }
  // Id of parameter i in order, or NOTOK.
  LONG GetIndexId(LONG i) const;
  void Clear() { params_.clear(); }

 private:
  Description() = default;
  Bool Append(const DescriptionResource* res, LONG depth);
  std::vector<std::pair<LONG, BaseContainer>> params_;
};

// The description of node as the attribute manager shows it (see above). FALSE when the plug-in
// failed to fill it or no description is registered for the node's type.
Bool GetNodeDescription(BaseList2D* node, Description* description);
// Whether the attribute manager shows parameter id of node: present, and neither it nor an
// enclosing group hidden.
Bool IsParameterShown(BaseList2D* node, const DescID& id);
// Whether the parameter is editable: the plug-in's GetDEnabling (TRUE for nodes without one).
Bool IsParameterEnabled(BaseList2D* node, const DescID& id);
