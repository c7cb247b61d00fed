// Base classes of plug-in classes: BaseData, the common base of all of them, and NodeData, the base
// of the node kinds the host makes per node through a registered allocation function (objects,
// tags, shaders, materials, video posts, falloffs; one header per kind).
//
// Every base operation has a neutral host default (documented per operation), so a plug-in class
// overrides only what it needs. Instances come from the host allocator (HostAllocated) and are
// deleted by the host through their virtual destructor. Later areas add the operations their
// plug-ins need; keep each default neutral and say what it returns.
#pragma once

#include "c4d_container.h"
#include "c4d_memory.h"
#include "c4d_types.h"

class GeListNode;
class Description;
class DescID;
class HyperFile;
class AliasTrans;

namespace hostctl {
struct Access;
}

// GetDDescription / GetDParameter / SetDParameter flag bits.
enum {
  DESCFLAGS_DESC_LOADED = 2,  // GetDDescription: the description was filled
  DESCFLAGS_PARAM_DONE = 2    // Get/SetDParameter: the plug-in supplied or stored the value
};

// Common base of every plug-in class.
class BaseData : public HostAllocated {
 public:
  virtual ~BaseData();
};

// Base of the classes whose instances the host makes per node through the registered allocation
// function (objects, tags, shaders, materials, video posts, falloffs).
class NodeData : public BaseData {
 public:
  // The node this instance belongs to (set by the host when it makes the node), or NULL.
  GeListNode* Get() const { return node_; }

  // Called once when the node is made; writes the defaults. Default: TRUE.
  virtual Bool Init(GeListNode* node);
  // Called before the node is freed. Default: nothing.
  virtual void Free(GeListNode* node);
  // Scene file reading and writing of private data. Default: TRUE (nothing private).
  virtual Bool Read(GeListNode* node, HyperFile* hf, LONG level);
  virtual Bool Write(GeListNode* node, HyperFile* hf);
  // A message sent to the node. Default: TRUE.
  virtual Bool Message(GeListNode* node, LONG type, void* data);
  // Copies private data into dest when the host copies the node. Default: TRUE.
  virtual Bool CopyTo(NodeData* dest, GeListNode* snode, GeListNode* dnode, LONG flags,
                      AliasTrans* trn);
  // Fills the node's description. Default: FALSE (the host uses the registered description; a
  // plug-in that filled it reports that through DESCFLAGS_DESC_LOADED).
  virtual Bool GetDDescription(GeListNode* node, Description* description, LONG& flags);
  // Reads / writes one parameter. Default: TRUE without DESCFLAGS_PARAM_DONE, so the host reads
  // or stores the value in the node's container itself.
  virtual Bool GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, LONG& flags);
  virtual Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, LONG& flags);
  // Whether a parameter is enabled in the attribute manager. Default: TRUE.
  virtual Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                            const BaseContainer* itemdesc);

 private:
  friend struct hostctl::Access;
  GeListNode* node_ = nullptr;
};

// Allocation function registered for node classes: a new instance or NULL when memory is short.
typedef NodeData* DataAllocator();
