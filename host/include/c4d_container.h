// Parameter values (GeData) and the parameter container (BaseContainer).
//
// A Bool is stored as a LONG 0/1, so GetBool and GetLong read the same entry. Reals and long reals
// (and vectors, matrices) share one double-precision storage and read back in either precision.
#pragma once

#include <vector>

#include "c4d_memory.h"
#include "c4d_string.h"
#include "c4d_vector.h"

class BaseContainer;
class BaseList2D;
class BaseDocument;
class BaseLink;

enum {
  DA_NIL = 0,
  DA_VOID = 14,
  DA_LONG = 15,
  DA_LLONG = 16,
  DA_REAL = 19,
  DA_LREAL = 20,
  DA_TIME = 22,
  DA_VECTOR = 23,
  DA_LVECTOR = 24,
  DA_MATRIX = 25,
  DA_LMATRIX = 26,
  DA_STRING = 130,
  DA_FILENAME = 131,
  DA_ALIASLINK = 133,
  DA_CONTAINER = 138,
  DA_CUSTOMDATATYPE = 1000  // a custom data type; its own id says which (GeData::GetCustomTypeId)
};

// Base of the host's custom parameter types (in/exclude lists, spline data, ...).
class CustomDataType {
 public:
  virtual ~CustomDataType() = default;
  virtual LONG GetCustomTypeId() const = 0;
  virtual CustomDataType* Clone() const = 0;
  virtual Bool IsEqual(const CustomDataType& other) const { return this == &other; }
};

// The host's time value: seconds as a double.
class BaseTime {
 public:
  BaseTime() = default;
  explicit BaseTime(LReal seconds) : t_(seconds) {}
  BaseTime(LReal frame, LReal fps) : t_(fps != 0 ? frame / fps : 0) {}
  LReal Get() const { return t_; }
  LONG GetFrame(LReal fps) const;
  friend bool operator==(const BaseTime& a, const BaseTime& b) { return a.t_ == b.t_; }
  friend bool operator!=(const BaseTime& a, const BaseTime& b) { return a.t_ != b.t_; }

 private:
  LReal t_ = 0;
};

class GeData {
 public:
  GeData() = default;
  GeData(LONG v) { SetLong(v); }
  GeData(LLONG v) { SetLLong(v); }
  GeData(Real v) { SetReal(v); }
  GeData(LReal v) { SetLReal(v); }
  GeData(const Vector& v) { SetVector(v); }
  GeData(const LVector& v) { SetLVector(v); }
  GeData(const Matrix& v) { SetMatrix(v); }
  GeData(const LMatrix& v) { SetLMatrix(v); }
  GeData(const char* v) { SetString(String(v)); }
  GeData(const String& v) { SetString(v); }
  GeData(const Filename& v) { SetFilename(v); }
  GeData(const BaseTime& v) { SetTime(v); }
  GeData(const BaseContainer& v) { SetContainer(v); }
  GeData(BaseList2D* link) { SetBaseList2D(link); }
  GeData(const BaseLink& link) { SetBaseLink(link); }
  GeData(LONG customTypeId, const CustomDataType& v) { SetCustomDataType(customTypeId, v); }
  GeData(const GeData& o) { CopyFrom(o); }
  GeData& operator=(const GeData& o) { if (this != &o) { Free(); CopyFrom(o); } return *this; }
  ~GeData() { Free(); }

  LONG GetType() const { return type_; }
  // For DA_CUSTOMDATATYPE: the custom type's id; else 0.
  LONG GetCustomTypeId() const { return customId_; }
  Bool IsNil() const { return type_ == DA_NIL; }

  // Reads give the type's zero value when the stored type does not match.
  Bool GetBool() const { return GetLong() != 0; }
  LONG GetLong() const { return type_ == DA_LONG ? LONG(i_) : (type_ == DA_LLONG ? LONG(i_) : 0); }
  LLONG GetLLong() const { return (type_ == DA_LONG || type_ == DA_LLONG) ? i_ : 0; }
  Real GetReal() const { return (type_ == DA_REAL || type_ == DA_LREAL) ? Real(d_) : 0.0f; }
  LReal GetLReal() const { return (type_ == DA_REAL || type_ == DA_LREAL) ? d_ : 0.0; }
  Vector GetVector() const { return (type_ == DA_VECTOR || type_ == DA_LVECTOR) ? Vector(v_) : Vector(); }
  LVector GetLVector() const { return (type_ == DA_VECTOR || type_ == DA_LVECTOR) ? v_ : LVector(); }
  Matrix GetMatrix() const { return (type_ == DA_MATRIX || type_ == DA_LMATRIX) ? Matrix(m_) : Matrix(); }
  LMatrix GetLMatrix() const { return (type_ == DA_MATRIX || type_ == DA_LMATRIX) ? m_ : LMatrix(); }
  BaseTime GetTime() const { return type_ == DA_TIME ? BaseTime(d_) : BaseTime(); }
  const String& GetString() const;
  Filename GetFilename() const;
  // The stored container, or NULL.
  BaseContainer* GetContainer() const { return type_ == DA_CONTAINER ? bc_ : nullptr; }
  BaseLink* GetBaseLink() const { return type_ == DA_ALIASLINK ? link_ : nullptr; }
  // The linked node if it still exists (and lies in doc, when doc is given), else NULL.
  BaseList2D* GetLink(const BaseDocument* doc = nullptr, LONG instanceOf = 0) const;
  CustomDataType* GetCustomDataType(LONG customTypeId) const {
    return (type_ == DA_CUSTOMDATATYPE && customId_ == customTypeId) ? custom_ : nullptr;
  }
  void* GetVoid() const { return type_ == DA_VOID ? ptr_ : nullptr; }

  void SetLong(LONG v) { Free(); type_ = DA_LONG; i_ = v; }
  void SetLLong(LLONG v) { Free(); type_ = DA_LLONG; i_ = v; }
  void SetReal(Real v) { Free(); type_ = DA_REAL; d_ = v; }
  void SetLReal(LReal v) { Free(); type_ = DA_LREAL; d_ = v; }
  void SetVector(const Vector& v) { Free(); type_ = DA_VECTOR; v_ = LVector(v); }
  void SetLVector(const LVector& v) { Free(); type_ = DA_LVECTOR; v_ = v; }
  void SetMatrix(const Matrix& v) { Free(); type_ = DA_MATRIX; m_ = LMatrix(v); }
  void SetLMatrix(const LMatrix& v) { Free(); type_ = DA_LMATRIX; m_ = v; }
  void SetTime(const BaseTime& v) { Free(); type_ = DA_TIME; d_ = v.Get(); }
  void SetString(const String& v) { Free(); type_ = DA_STRING; s_ = v; }
  void SetFilename(const Filename& v) { Free(); type_ = DA_FILENAME; s_ = v.GetString(); }
  void SetContainer(const BaseContainer& v);
  void SetBaseList2D(BaseList2D* v);
  void SetBaseLink(const BaseLink& v);
  void SetCustomDataType(LONG customTypeId, const CustomDataType& v);
  void SetVoid(void* v) { Free(); type_ = DA_VOID; ptr_ = v; }
  void SetNil() { Free(); }

  friend bool operator==(const GeData& a, const GeData& b);
  friend bool operator!=(const GeData& a, const GeData& b) { return !(a == b); }

 private:
  void Free();
  void CopyFrom(const GeData& o);

  LONG type_ = DA_NIL;
  LONG customId_ = 0;
  LLONG i_ = 0;
  LReal d_ = 0;
  LVector v_;
  LMatrix m_;
  String s_;
  union {
    BaseContainer* bc_;
    BaseLink* link_;
    CustomDataType* custom_;
    void* ptr_;
  };
};

// An ordered set of (id, value) entries with an id of its own.
class BaseContainer {
 public:
  explicit BaseContainer(LONG id = 0) : id_(id) {}
  BaseContainer(const BaseContainer&) = default;
  BaseContainer& operator=(const BaseContainer&) = default;

  LONG GetId() const { return id_; }
  void SetId(LONG id) { id_ = id; }

  // Index of the entry with this id, or -1.
  LONG FindIndex(LONG id) const;
  LONG GetEntryCount() const { return LONG(entries_.size()); }
  // Id of the entry at index i, or NOTOK (-1) past the end.
  LONG GetIndexId(LONG i) const;
  const GeData* GetIndexData(LONG i) const;
  // The stored value, or NULL.
  const GeData* GetDataPointer(LONG id) const;
  GeData* GetDataPointerW(LONG id);
  // The stored value, or a nil GeData.
  const GeData& GetData(LONG id) const;

  Bool GetBool(LONG id, Bool preset = FALSE) const;
  LONG GetLong(LONG id, LONG preset = 0) const;
  LLONG GetLLong(LONG id, LLONG preset = 0) const;
  Real GetReal(LONG id, Real preset = 0.0f) const;
  LReal GetLReal(LONG id, LReal preset = 0.0) const;
  Vector GetVector(LONG id, const Vector& preset = Vector()) const;
  LVector GetLVector(LONG id, const LVector& preset = LVector()) const;
  Matrix GetMatrix(LONG id, const Matrix& preset = Matrix()) const;
  BaseTime GetTime(LONG id, const BaseTime& preset = BaseTime()) const;
  String GetString(LONG id, const String& preset = String()) const;
  Filename GetFilename(LONG id, const Filename& preset = Filename()) const;
  // A copy of the sub-container, or an empty one with id 0.
  BaseContainer GetContainer(LONG id) const;
  // The stored sub-container itself, or NULL.
  BaseContainer* GetContainerInstance(LONG id);
  const BaseContainer* GetContainerInstance(LONG id) const;
  BaseList2D* GetLink(LONG id, const BaseDocument* doc = nullptr, LONG instanceOf = 0) const;
  CustomDataType* GetCustomDataType(LONG id, LONG customTypeId) const;
  void* GetVoid(LONG id, void* preset = nullptr) const;

  // Setters replace an existing entry in place or append a new one.
  void SetBool(LONG id, Bool v) { SetData(id, GeData(LONG(v ? 1 : 0))); }
  void SetLong(LONG id, LONG v) { SetData(id, GeData(v)); }
  void SetLLong(LONG id, LLONG v) { SetData(id, GeData(v)); }
  void SetReal(LONG id, Real v) { SetData(id, GeData(v)); }
  void SetLReal(LONG id, LReal v) { SetData(id, GeData(v)); }
  void SetVector(LONG id, const Vector& v) { SetData(id, GeData(v)); }
  void SetLVector(LONG id, const LVector& v) { SetData(id, GeData(v)); }
  void SetMatrix(LONG id, const Matrix& v) { SetData(id, GeData(v)); }
  void SetTime(LONG id, const BaseTime& v) { SetData(id, GeData(v)); }
  void SetString(LONG id, const String& v) { SetData(id, GeData(v)); }
  void SetFilename(LONG id, const Filename& v) { SetData(id, GeData(v)); }
  void SetContainer(LONG id, const BaseContainer& v) { SetData(id, GeData(v)); }
  void SetLink(LONG id, BaseList2D* v) { SetData(id, GeData(v)); }
  void SetVoid(LONG id, void* v) { GeData d; d.SetVoid(v); SetData(id, d); }
  // Returns the stored value.
  GeData* SetData(LONG id, const GeData& v);
  // Appends an entry even when the id is already present.
  GeData* InsData(LONG id, const GeData& v);
  Bool RemoveData(LONG id);
  void FlushAll() { entries_.clear(); }

  // Copies id and entries to dst (replacing its entries).
  void CopyTo(BaseContainer* dst) const;
  BaseContainer* GetClone() const;
  // Sets every entry of src into this container (existing ids are replaced, others kept).
  void MergeContainer(const BaseContainer& src);

  friend bool operator==(const BaseContainer& a, const BaseContainer& b);
  friend bool operator!=(const BaseContainer& a, const BaseContainer& b) { return !(a == b); }

 private:
  LONG id_;
  std::vector<std::pair<LONG, GeData>> entries_;
};

#ifndef NOTOK
#define NOTOK (-1)
#endif
