#pragma once
// The object archive: the one encoding of both binary files.
//
//  - strings: one length byte below 255, else 0xFF and a 16-bit length,
//    then the bytes without terminator (at most 65,535 bytes);
//  - objects: a 16-bit tag (0 none, 0xFFFF new class with its description,
//    0x8000 + i a class described earlier, 1..0x7FFE an object stored
//    earlier), all sharing one running index that starts at 1;
//  - keyed collections: a 16-bit count, then key and object per entry.
//
// Past the old limits the archive goes on with wider forms: a class
// reference of index 0x7FFF or more is the tag 0x7FFF and the 32-bit value
// 0x80000000 + index, an object reference the tag 0x7FFF and the 32-bit
// index, and a count of 0xFFFF or more the word 0xFFFF and the 32-bit count.
// Files within the old limits are unchanged by this.
//
// A loading archive reads from bytes held in memory, or from a file piece by
// piece, and checks every length against what is left, so a damaged file
// gives an archive error, never a crash. A reference to an object read earlier loads as a copy; since a few
// bytes of reference can stand for a large record, the copies of one load
// may together hold no more than twice the file's bytes, so what a load
// creates stays a small multiple of the file.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/framework/file_io.h"
#include "core/framework/keyed_map.h"
#include "core/framework/object.h"

namespace nimbulon {

class CArchiveException : public std::runtime_error {
 public:
  enum Cause {
    endOfFile,     // the bytes ran out
    badClass,      // unknown class name, or a name of 64 bytes or more
    badSchema,     // a class with another schema number
    badIndex,      // a tag that names an index not handed out, or of the wrong kind
    wrongClass,     // a record of another class than the collection holds
    tooManyObjects, // the running index would pass what the wide form holds
    tooManyCopies   // references would copy more than the file holds
  };
  CArchiveException(Cause cause, const char* what) : std::runtime_error(what), m_cause(cause) {}
  Cause m_cause;
};

class CArchive {
 public:
  enum Mode { store, load };

  // A storing archive collecting bytes in memory.
  CArchive();
  // A loading archive over bytes that outlive it.
  explicit CArchive(std::string_view bytes);
  // A loading archive over an open file, read a window at a time, so that
  // a large file is never held whole. The end of the file (or a read error,
  // which the file then tells) is the end-of-file error.
  explicit CArchive(CFileReader& file);

  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsStoring() const { return m_mode == store; }
  bool IsLoading() const { return m_mode == load; }

  // Storing: the bytes written so far.
  const std::string& GetBytes() const { return m_out; }
  std::string TakeBytes() { return std::move(m_out); }
  // Storing: room for this many bytes in all, so that a large file is not
  // copied over and over as it grows. Room never written costs no memory.
  void ReserveBytes(std::size_t total) {
    if (total > m_out.capacity()) m_out.reserve(total);
  }
  // Loading: bytes not read yet.
  std::size_t BytesLeft() const { return static_cast<std::size_t>(m_total - Position()); }

  // Plain values, little-endian.
  void WriteUInt16(std::uint16_t v);
  void WriteUInt32(std::uint32_t v);
  void WriteInt16(std::int16_t v) { WriteUInt16(static_cast<std::uint16_t>(v)); }
  void WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
  void WriteDouble(double v);
  // Longer strings than 65,535 bytes cannot be encoded; they are cut there.
  void WriteString(std::string_view s);

  // Inline, since a large collection reads a few of them per record.
  std::uint16_t ReadUInt16() {
    Need(2);
    const auto* p = reinterpret_cast<const unsigned char*>(m_in.data() + m_pos);
    m_pos += 2;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  }
  std::uint32_t ReadUInt32() {
    Need(4);
    const auto* p = reinterpret_cast<const unsigned char*>(m_in.data() + m_pos);
    m_pos += 4;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
  std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
  double ReadDouble() {
    Need(8);
    std::uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // One load: compilers leave the loop below a loop.
      std::memcpy(&bits, m_in.data() + m_pos, sizeof bits);
    } else {
      const auto* p = reinterpret_cast<const unsigned char*>(m_in.data() + m_pos);
      for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    }
    m_pos += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string ReadString() {
    std::string s;
    ReadString(s);
    return s;
  }
  // Into s, reusing what it holds.
  void ReadString(std::string& s) {
    Need(1);
    std::size_t len = static_cast<unsigned char>(m_in[m_pos]);
    ++m_pos;
    if (len == 0xFF) len = ReadUInt16();
    Need(len);
    s.assign(m_in.data() + m_pos, len);
    m_pos += len;
  }

  CArchive& operator<<(std::int32_t v) { WriteInt32(v); return *this; }
  CArchive& operator<<(std::int16_t v) { WriteInt16(v); return *this; }
  CArchive& operator<<(double v) { WriteDouble(v); return *this; }
  CArchive& operator<<(const std::string& s) { WriteString(s); return *this; }
  CArchive& operator>>(std::int32_t& v) { v = ReadInt32(); return *this; }
  CArchive& operator>>(std::int16_t& v) { v = ReadInt16(); return *this; }
  CArchive& operator>>(double& v) { v = ReadDouble(); return *this; }
  CArchive& operator>>(std::string& s) { ReadString(s); return *this; }

  // Collection counts, with the wide form past 0xFFFE.
  void WriteCount(std::size_t count);
  std::size_t ReadCount();

  // Objects with their tags and class descriptions; nullptr is "no object".
  void WriteObject(const CObject* object);
  // An object that nothing else in the file stores, such as a record that
  // a collection owns: written exactly as WriteObject writes it the first
  // time, but not remembered for references, which spares a table entry
  // per record of a large collection.
  void WriteOwnedObject(const CObject& object);
  // Reads one object; when expected is given, a record of any other class
  // is a format error. A "no object" tag gives nullptr. A reference to an
  // object read earlier gives a copy of it (within the budget above), so the
  // caller keeps every object it reads alive until the archive is done (or
  // hands it to KeepUntilDone).
  std::unique_ptr<CObject> ReadObject(const CRuntimeClass* expected = nullptr);

  // Records that a loading collection replaced stay alive until the archive
  // ends, since a later tag of the same file may still refer to them.
  void KeepUntilDone(std::unique_ptr<CObject> object) { m_retired.push_back(std::move(object)); }

  // Room for this many more objects in the archive's own index.
  void ReserveObjects(std::size_t count);

  // The running index the next class or object would take.
  std::uint32_t NextIndex() const { return m_nextIndex; }

 private:
  // Loading: makes sure the next n bytes are in m_in from m_pos on.
  void Need(std::size_t n) {
    if (m_in.size() - m_pos < n) Refill(n);
  }
  void Refill(std::size_t n);
  std::uint64_t Position() const { return m_base + m_pos; }
  std::uint32_t TakeIndex();
  // The class part of a full object's tag: a reference to the class, or its
  // description the first time.
  void WriteClassTag(const CRuntimeClass* cls);

  Mode m_mode;
  std::string m_out;
  // Loading: the bytes at hand, where the reading stands in them, and where
  // they begin in the file.
  std::string_view m_in;
  std::size_t m_pos = 0;
  std::uint64_t m_base = 0;
  std::uint64_t m_total = 0;  // the file's length
  CFileReader* m_pFile = nullptr;
  std::string m_window;  // what m_in shows when reading a file

  std::uint32_t m_nextIndex = 1;
  // storing
  std::unordered_map<const CRuntimeClass*, std::uint32_t> m_storedClasses;
  // The class written last, since a collection writes one class over and over.
  const CRuntimeClass* m_pLastClass = nullptr;
  std::uint32_t m_lastClassIndex = 0;
  std::unordered_map<const CObject*, std::uint32_t> m_storedObjects;
  // Loading: what each index stands for, a class (the pointer with its
  // lowest bit set) or an object, one word each, since a large collection
  // takes an index per record. The bytes in the file of an object larger
  // than a copy counts at least, by index; the rest count that least.
  std::vector<std::uintptr_t> m_loaded;
  std::unordered_map<std::uint32_t, std::size_t> m_largeObjectBytes;
  // What the copies made for references stand for so far, in file bytes.
  std::size_t m_nCopiedBytes = 0;
  std::vector<std::unique_ptr<CObject>> m_retired;
};

// A keyed collection of one record class: count, then key and record per
// entry in the map's order. Loading stores each entry in file order, so a key
// met twice keeps the later record. Every entry loaded must hold a record
// (one left with "no object" is a format error); with id, each record takes
// its key as that member, since that is how the program finds it.
template <class T>
void SerializeMap(CArchive& ar, CKeyedMap<T>& map, const CRuntimeClass* cls, std::string T::*id = nullptr) {
  if (ar.IsStoring()) {
    const std::size_t count = map.GetCount();
    ar.WriteCount(count);
    // What the first records take tells about what all of them will.
    constexpr std::size_t kSample = 64;
    const std::size_t begin = ar.GetBytes().size();
    std::size_t written = 0;
    map.Walk([&](const std::string& key, const T* record) {
      ar.WriteString(key);
      // The map owns each record once: no other entry can refer to it.
      if (record != nullptr) {
        ar.WriteOwnedObject(*record);
      } else {
        ar.WriteObject(nullptr);
      }
      if (++written == kSample && count > kSample) {
        ar.ReserveBytes(ar.GetBytes().size() + 2 * (ar.GetBytes().size() - begin) / kSample * (count - kSample));
      }
    });
    return;
  }
  const std::size_t count = ar.ReadCount();
  // Room for what the bytes can plausibly hold, never more: a damaged count
  // must not cost a large allocation before the read fails.
  const std::size_t room = std::min(count, ar.BytesLeft() / 16);
  ar.ReserveObjects(room);
  typename CKeyedMap<T>::CBulkStore store(map, room);
  bool withoutRecord = false;
  for (std::size_t i = 0; i < count; ++i) {
    std::string key = ar.ReadString();
    std::unique_ptr<T> record(static_cast<T*>(ar.ReadObject(cls).release()));
    if (record == nullptr) {
      withoutRecord = true;
    } else if (id != nullptr && record.get()->*id != key) {
      record.get()->*id = key;
    }
    store.Add(std::move(key), std::move(record));
  }
  // The records that later entries replaced stay alive until the archive
  // ends, since a later tag of the same file may still refer to them.
  for (std::unique_ptr<T>& old : store.Finish()) ar.KeepUntilDone(std::move(old));
  // A later entry of the same key may have brought its record after all.
  if (withoutRecord) {
    for (auto item : map) {
      if (item.value == nullptr) throw CArchiveException(CArchiveException::badIndex, "entry without a record");
    }
  }
}

}  // namespace nimbulon
