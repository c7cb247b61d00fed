// Tag plug-ins (TagData).
#pragma once

#include "c4d_nodedata.h"
#include "c4d_types.h"

class BaseTag;
class BaseObject;
class BaseDocument;
class BaseDraw;
class BaseDrawHelp;
class BaseThread;
class PriorityList;

// Tags.
class TagData : public NodeData {
 public:
  // Evaluation of the tag on its object. Default: 0 (EXECUTION_RESULT_OK).
  virtual LONG Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt,
                       LONG priority, LONG flags);
  // Viewport drawing. Default: TRUE.
  virtual Bool Draw(BaseTag* tag, BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh);
  // Joins the execution list at a place of its own. Default: FALSE, and the host adds the tag at
  // EXECUTION_EXPRESSION with priority 0.
  virtual Bool AddToExecution(BaseTag* tag, PriorityList* list);
};
