/*
 * String and Filename operations work on the std::string each one wraps, along with number-to-text
 * conversion and a file-existence check. Positions and counts arriving as LONG are clamped or
 * rejected before they reach std::string, so out-of-range arguments give empty results or no
 * change. Number parsing reports failure through an optional error flag and returns 0 in that
 * case. Filename treats only '/' as a separator.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "c4d_string.h"
#include "hostctl.h"

// Copies at most max - 1 bytes and always terminates the buffer, cutting longer text. With max 1
// the result is empty.
void String::GetCString(char* buf, LONG max) const {
  if (!buf || max <= 0) return;
  size_t n = std::min(s_.size(), size_t(max - 1));
  std::memcpy(buf, s_.data(), n);
  buf[n] = 0;
}

String String::SubStr(LONG start, LONG count) const {
  // In 64 bits: a start before the text shortens the count, which must not wrap around.
  const LLONG len = GetLength();
  // Example: SubStr(-2, 5) on "abcdef" becomes start 0 with count 3, giving "abc".
  LLONG s = start, n = count;
  if (s < 0) { n += s; s = 0; }
  if (s >= len || n <= 0) return String();
  return String(s_.substr(size_t(s), size_t(std::min(n, len - s))));
}

Bool String::FindFirst(const String& what, LONG* pos, LONG start) const {
  if (start < 0) start = 0;
  // A start past the end finds nothing, so pos is set to -1.
  size_t p = s_.find(what.s_, size_t(start));
  if (p == std::string::npos) {
    if (pos) *pos = -1;
    return FALSE;
  }
  if (pos) *pos = LONG(p);
  return TRUE;
}

void String::Delete(LONG start, LONG count) {
  if (start < 0 || start >= GetLength() || count <= 0) return;
  // erase clamps the count at the end, so Delete(2, 100) on "abcdef" leaves "ab".
  s_.erase(size_t(start), size_t(count));
}

void String::Insert(LONG pos, const String& s) {
  // A position before 0 inserts at the front; one past the length appends.
  pos = std::max(0, std::min(pos, GetLength()));
  s_.insert(size_t(pos), s.s_);
}

String String::ToUpper() const {
  std::string r = s_;
  // Works byte by byte in the current C locale. The cast to unsigned char keeps bytes above 127 a
  // valid argument for toupper.
  for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
  return String(r);
}

String String::ToLower() const {
  std::string r = s_;
  for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return String(r);
}

LONG String::ToLong(Bool* error) const {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s_.c_str(), &end, 10);
  // Rejects empty text, errno range errors, any character left after the number (such as "12a" or
  // "12 "), and values outside LONG even when long is wider. Leading whitespace is accepted,
  // because strtol skips it.
  bool bad = s_.empty() || errno != 0 || (end && *end) || v > MAXLONGl || v < MINLONGl;
  if (error) *error = bad ? TRUE : FALSE;
  return bad ? 0 : LONG(v);
}

Real String::ToReal(Bool* error) const {
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s_.c_str(), &end);
  // strtod also reads "nan", "inf" and doubles beyond the float range, none of which is a Real.
  bool bad = s_.empty() || errno != 0 || (end && *end) || !std::isfinite(Real(v));
  if (error) *error = bad ? TRUE : FALSE;
  return bad ? 0.0f : Real(v);
}

String LongToString(LONG v) { return String(std::to_string(v)); }

namespace {
// Fixed-point text; with nnk < 0 three decimals with trailing zeros (and a bare point) removed.
// vvk > 0 pads the integer part on the left with xchar to at least vvk digits.
std::string FormatReal(LReal v, LONG vvk, LONG nnk, char xchar) {
  // Numbers without a value get fixed texts rather than whatever the C library prints.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[512];
  // Decimals are capped at 30. A negative nnk prints 3 and trims them: 2.5 prints "2.500" and
  // becomes "2.5", while 4.0 becomes "4".
  int decimals = nnk >= 0 ? std::min<LONG>(nnk, 30) : 3;
  std::snprintf(buf, sizeof(buf), "%.*f", decimals, double(v));
  std::string r(buf);
  if (nnk < 0 && r.find('.') != std::string::npos) {
    while (!r.empty() && r.back() == '0') r.pop_back();
    if (!r.empty() && r.back() == '.') r.pop_back();
  }
  // A small negative value can round and trim to "-0", for example -0.0001; that is shown as "0".
  if (r == "-0") r = "0";
  if (vvk > 0) {
    bool neg = !r.empty() && r[0] == '-';
    std::string body = neg ? r.substr(1) : r;
    size_t intDigits = body.find('.');
    if (intDigits == std::string::npos) intDigits = body.size();
    // Example: vvk 3 with '0' turns "-7.5" into body "7.5", which has 1 integer digit, so two
    // zeros are added to give "-007.5". The sign stays in front of the padding.
    if (intDigits < size_t(vvk)) body.insert(0, size_t(vvk) - intDigits, xchar);
    r = neg ? "-" + body : body;
  }
  return r;
}
}  // namespace

String RealToString(Real v, LONG vvk, LONG nnk, Bool e, char xchar) {
  // Exponent form applies only to finite values; with e set, NaN and infinity still get the fixed
  // texts. vvk and xchar are ignored in exponent form.
  if (e && std::isfinite(v)) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.*e", nnk >= 0 ? int(std::min<LONG>(nnk, 30)) : 3, double(v));
    return String(buf);
  }
  return String(FormatReal(v, vvk, nnk, xchar));
}

String LRealToString(LReal v, LONG vvk, LONG nnk) { return String(FormatReal(v, vvk, nnk, '0')); }

// --- Filename ---------------------------------------------------------------------------------

Filename Filename::GetFile() const {
  // Returns everything after the last '/'. A path without a slash is returned whole, and one
  // ending in '/' gives an empty name.
  const std::string& s = s_.std();
  size_t p = s.find_last_of('/');
  return Filename(String(p == std::string::npos ? s : s.substr(p + 1)));
}

Filename Filename::GetDirectory() const {
  const std::string& s = s_.std();
  size_t p = s.find_last_of('/');
  // Without a slash the result is empty; "/name" gives "/".
  if (p == std::string::npos) return Filename();
  return Filename(String(p == 0 ? std::string("/") : s.substr(0, p)));
}

String Filename::GetSuffix() const {
  std::string f = GetFile().GetString().std();
  // The suffix is taken from the file part only, so dots in directory names do not count.
  // "a.tar.gz" gives "gz", and a name without a dot gives empty.
  size_t p = f.find_last_of('.');
  return p == std::string::npos ? String() : String(f.substr(p + 1));
}

Bool Filename::CheckSuffix(const String& suffix) const {
  // Compared case-insensitively, so "IMG.PNG" matches "png".
  return GetSuffix().ToLower() == suffix.ToLower();
}

void Filename::SetSuffix(const String& suffix) {
  std::string s = s_.std();
  size_t slash = s.find_last_of('/');
  size_t dot = s.find_last_of('.');
  // Only a dot after the last slash is cut, then "." and the suffix are always appended:
  // "dir.v2/a.txt" with "png" becomes "dir.v2/a.png".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.erase(dot);
  s_ = String(s + "." + suffix.std());
}

Filename& Filename::operator+=(const Filename& o) {
  // Joins with exactly one slash ("a/" += "/b" gives "a/b"), and an empty side returns the other
  // unchanged.
  if (!o.Content()) return *this;
  if (!Content()) { s_ = o.s_; return *this; }
  std::string a = s_.std(), b = o.s_.std();
  while (!a.empty() && a.back() == '/') a.pop_back();
  while (!b.empty() && b.front() == '/') b.erase(0, 1);
  s_ = String(a + "/" + b);
  return *this;
}

Bool GeFExist(const Filename& name, Bool isdir) {
  struct stat st;
  // Fails when stat fails or the entry is not of the asked kind, directory or regular file.
  if (stat(name.GetString().c_str(), &st) != 0) return FALSE;
  return (isdir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) ? TRUE : FALSE;
}

bool hostctl::IsHexadecimal(const std::string& text) {
  // An optional sign, then "0x" or "0X". The digits are not checked, so "-0x" alone counts.
  const size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  return text.size() >= i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
}
