// The host's text and file-path types. Text is 8-bit: plug-ins may hold Latin-1 bytes in it, while
// resource strings arrive from UTF-8 files as they are (host/README.md, "Console, status bar and
// number formatting").
#pragma once

#include <string>

#include "c4d_types.h"

class String {
 public:
  String() = default;
  String(const char* s) : s_(s ? s : "") {}
  String(const std::string& s) : s_(s) {}
  String(LONG count, char fill) : s_(count > 0 ? size_t(count) : 0, fill) {}

  LONG GetLength() const { return LONG(s_.size()); }
  Bool Content() const { return !s_.empty(); }
  const std::string& std() const { return s_; }
  const char* c_str() const { return s_.c_str(); }
  // Copies at most max-1 bytes and a terminating zero into buf.
  void GetCString(char* buf, LONG max) const;
  String SubStr(LONG start, LONG count) const;
  String Left(LONG count) const { return SubStr(0, count); }
  String Right(LONG count) const { return count > 0 ? SubStr(GetLength() - LMin(count, GetLength()), count) : String(); }
  // Index of the first occurrence of c at or after start, or -1.
  Bool FindFirst(const String& what, LONG* pos, LONG start = 0) const;
  void Delete(LONG start, LONG count);
  void Insert(LONG pos, const String& s);
  String ToUpper() const;
  String ToLower() const;
  LONG ToLong(Bool* error = nullptr) const;
  Real ToReal(Bool* error = nullptr) const;

  String& operator+=(const String& o) { s_ += o.s_; return *this; }
  friend String operator+(const String& a, const String& b) { return String(a.s_ + b.s_); }
  friend bool operator==(const String& a, const String& b) { return a.s_ == b.s_; }
  friend bool operator!=(const String& a, const String& b) { return a.s_ != b.s_; }
  friend bool operator<(const String& a, const String& b) { return a.s_ < b.s_; }
  // The byte at i; 0 outside the text, so a loop that runs one past the end stays safe.
  char operator[](LONG i) const { return i >= 0 && i < GetLength() ? s_[size_t(i)] : 0; }

 private:
  std::string s_;
};

// Decimal text of an integer.
String LongToString(LONG v);
// Text of a real: see host/README.md, "Console, status bar and number formatting", for the format
// (digits after the point, no exponent).
String RealToString(Real v, LONG vvk = -1, LONG nnk = -1, Bool e = FALSE, char xchar = '0');
String LRealToString(LReal v, LONG vvk = -1, LONG nnk = -1);

// A file path. `a + b` joins two paths with one separator.
class Filename {
 public:
  Filename() = default;
  Filename(const char* s) : s_(s) {}
  Filename(const String& s) : s_(s) {}

  const String& GetString() const { return s_; }
  void SetString(const String& s) { s_ = s; }
  Bool Content() const { return s_.Content(); }
  // The last path component / everything before it.
  Filename GetFile() const;
  Filename GetDirectory() const;
  String GetSuffix() const;
  Bool CheckSuffix(const String& suffix) const;
  void SetSuffix(const String& suffix);

  Filename& operator+=(const Filename& o);
  friend Filename operator+(const Filename& a, const Filename& b) { Filename r = a; r += b; return r; }
  friend bool operator==(const Filename& a, const Filename& b) { return a.s_ == b.s_; }
  friend bool operator!=(const Filename& a, const Filename& b) { return a.s_ != b.s_; }

 private:
  String s_;
};

Bool GeFExist(const Filename& name, Bool isdir = FALSE);
