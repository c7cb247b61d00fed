// SimpleHashTable: a find-or-insert table with open addressing and linear probing in a
// power-of-two slot array (at least 4 slots after Init). Entries are never removed one by one.
//
// Traits must provide:
//   typedef ... Key;    fixed size, copied bytewise
//   typedef ... Value;  copied bytewise
//   static ULONG Hash(const Key&);                    e.g. BobJenkinsHashOf(key) (myhash.h)
//   static bool Equal(const Key&, const Key&);
//   static Value StartValue();                        the value a new key starts with
#pragma once

#include <utility>

#include "c4d_types.h"
#include "mycontainersarray.h"
#include "myhash.h"

template <class Traits>
class SimpleHashTable {
 public:
  typedef typename Traits::Key Key;
  typedef typename Traits::Value Value;

  struct Entry {
    Key key;
    Value value;
    ULONG hash;  // 0 marks an empty slot
  };

  GeArray<Entry> table;  // its count is the capacity
  LONG count = 0;        // occupied slots

  SimpleHashTable() = default;
  SimpleHashTable(const SimpleHashTable&) = delete;
  SimpleHashTable& operator=(const SimpleHashTable&) = delete;

  // Slots the table has; 0 before Init or after a failed Init.
  LONG GetCapacity() const { return table.data ? table.count : 0; }

  // Empties the table and makes a new zero-filled slot array of 4 slots when n <= 3, else the
  // smallest power of two >= n. FALSE (and no slots) when they cannot be allocated.
  Bool Init(LONG n) {
    Clear();
    table.Resize(0);
    LONG capacity = 4;
    while (capacity < n) {
      if (capacity > MAXLONGl / 2) return FALSE;
      capacity *= 2;
    }
    if (table.Resize(capacity)) return TRUE;
    table.Resize(0);
    return FALSE;
  }

  // Sets every stored hash to 0 and count to 0; the slots stay.
  void Clear() {
    for (LONG i = 0; i < GetCapacity(); ++i) table[i].hash = 0;
    count = 0;
  }

  // Finds key, or inserts it with the traits' start value. found is 1 when the key was there,
  // 0 when it was inserted. The entry stays valid until the next insertion (which may grow the
  // table). Null when the table has no slots (no Init, or a failed one) or when a new key finds
  // no free slot because the full table could not grow; callers treat null as failure.
  Entry* Get(const Key& key, LONG& found) {
    found = 0;
    if (GetCapacity() == 0) return nullptr;
    ULONG h = Traits::Hash(key);
    if (h == 0) h = 0xdeadbeef;  // 0 is the empty mark
    Entry* e = Probe(h, key);
    if (e && e->hash != 0) {
      found = 1;
      return e;
    }
    // Grow when half full. A table that cannot grow takes the entry in its old slots while one
    // is free.
    if (ULONG(GetCapacity()) <= 2u * ULONG(count) && Grow(2u * ULONG(GetCapacity())))
      e = Probe(h, key);
    if (!e) return nullptr;
    e->key = key;
    e->value = Traits::StartValue();
    e->hash = h;
    ++count;
    return e;
  }

  // Moves every entry into a new zero-filled slot array of c slots (a power of two that holds
  // them all), without hashing keys again. FALSE, with the table untouched, when c is not such a
  // size or the slots cannot be allocated.
  Bool Grow(ULONG c) {
    if (c == 0 || (c & (c - 1)) != 0 || c > ULONG(MAXLONGl) || LONG(c) < count) return FALSE;
    GeArray<Entry> old;
    if (!old.Resize(LONG(c))) return FALSE;
    std::swap(table, old);
    if (count > 0) {
      count = 0;
      const ULONG mask = c - 1;
      for (LONG i = 0; i < old.count; ++i) {
        if (old[i].hash == 0) continue;
        ULONG slot = old[i].hash & mask;
        while (table[LONG(slot)].hash != 0) slot = (slot + 1) & mask;
        table[LONG(slot)] = old[i];
        ++count;
      }
    }
    return TRUE;
  }

 private:
  // The slot that holds key, or the first empty one on its probe path; null when the probe
  // passes every slot without finding either.
  Entry* Probe(ULONG h, const Key& key) {
    const ULONG mask = ULONG(GetCapacity()) - 1;
    ULONG slot = h & mask;
    for (LONG n = 0; n < GetCapacity(); ++n) {
      Entry& e = table[LONG(slot)];
      if (e.hash == 0 || (e.hash == h && Traits::Equal(e.key, key))) return &e;
      slot = (slot + 1) & mask;
    }
    return nullptr;
  }
};
