#include "core/framework/archive.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace nimbulon {
namespace {

constexpr std::uint16_t kNullTag = 0x0000;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
constexpr std::uint32_t kMaxIndex = 0x7FFFFFFEu;
constexpr std::size_t kMaxClassName = 64;
constexpr std::size_t kMaxString = 0xFFFF;
// Copies made for references may stand for this many times the file's
// bytes. Each counts at least kMinCopyBytes, about what a record with empty
// texts takes in memory, so many references to a small record count too.
constexpr std::size_t kCopyBudgetFactor = 2;
constexpr std::size_t kMinCopyBytes = 128;
// A file is read this much at a time: a few hundred kilobytes make the
// reads few, and every page of the window is memory the load must touch.
constexpr std::size_t kWindowBytes = std::size_t{1} << 18;
// Marks a class among the indexes read; classes and objects are aligned
// wider than that.
constexpr std::uintptr_t kClassBit = 1;
static_assert(alignof(CRuntimeClass) > kClassBit && alignof(CObject) > kClassBit);

}  // namespace

CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(std::string_view bytes) : m_mode(load), m_in(bytes), m_total(bytes.size()) {
  m_loaded.push_back(0);
}

CArchive::CArchive(CFileReader& file) : m_mode(load), m_total(file.Size()), m_pFile(&file) { m_loaded.push_back(0); }

void CArchive::Refill(std::size_t n) {
  if (m_pFile == nullptr || BytesLeft() < n) {
    throw CArchiveException(CArchiveException::endOfFile, "unexpected end of file");
  }
  // What is left of the window moves to its front, and the rest of the
  // window is read from the file: a window is large enough for any one item.
  const std::size_t kept = m_in.size() - m_pos;
  if (kept > 0) std::memmove(m_window.data(), m_in.data() + m_pos, kept);
  m_base += m_pos;
  m_pos = 0;
  const std::size_t size = std::max<std::size_t>(n, std::min<std::size_t>(kWindowBytes, BytesLeft()));
  if (m_window.size() < size) m_window.resize(size);
  std::size_t filled = kept;
  while (filled < m_window.size()) {
    const std::size_t got = m_pFile->Read(m_window.data() + filled, m_window.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  m_in = std::string_view(m_window.data(), filled);
  if (filled < n) throw CArchiveException(CArchiveException::endOfFile, "the file ended early");
}

// The bytes of an unsigned value, least significant first, in one append.
template <class T>
void AppendLittleEndian(std::string& out, T v) {
  char bytes[sizeof v];
  for (std::size_t i = 0; i < sizeof v; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  out.append(bytes, sizeof v);
}

void CArchive::WriteUInt16(std::uint16_t v) { AppendLittleEndian(m_out, v); }

void CArchive::WriteUInt32(std::uint32_t v) { AppendLittleEndian(m_out, v); }

void CArchive::WriteDouble(double v) {
  std::uint64_t bits;
  static_assert(sizeof bits == sizeof v);
  std::memcpy(&bits, &v, sizeof bits);
  AppendLittleEndian(m_out, bits);
}

void CArchive::WriteString(std::string_view s) {
  if (s.size() > kMaxString) s = s.substr(0, kMaxString);
  if (s.size() < 255) {
    m_out.push_back(static_cast<char>(s.size()));
  } else {
    m_out.push_back(static_cast<char>(0xFF));
    WriteUInt16(static_cast<std::uint16_t>(s.size()));
  }
  m_out.append(s);
}

void CArchive::WriteCount(std::size_t count) {
  if (count < 0xFFFF) {
    WriteUInt16(static_cast<std::uint16_t>(count));
  } else {
    WriteUInt16(0xFFFF);
    WriteUInt32(static_cast<std::uint32_t>(count));
  }
}

std::size_t CArchive::ReadCount() {
  std::size_t count = ReadUInt16();
  if (count == 0xFFFF) count = ReadUInt32();
  // Every entry takes at least a key length byte and an object tag, so a
  // count the remaining bytes cannot hold is a truncated file.
  if (count > BytesLeft() / 3) throw CArchiveException(CArchiveException::endOfFile, "count beyond end of file");
  return count;
}

void CArchive::ReserveObjects(std::size_t count) {
  if (IsStoring()) {
    m_storedObjects.reserve(m_storedObjects.size() + count);
  } else {
    m_loaded.reserve(m_loaded.size() + count);
  }
}

std::uint32_t CArchive::TakeIndex() {
  if (m_nextIndex > kMaxIndex) throw CArchiveException(CArchiveException::tooManyObjects, "too many objects");
  return m_nextIndex++;
}

void CArchive::WriteObject(const CObject* object) {
  if (object == nullptr) {
    WriteUInt16(kNullTag);
    return;
  }
  if (auto it = m_storedObjects.find(object); it != m_storedObjects.end()) {
    if (it->second < kBigObjectTag) {
      WriteUInt16(static_cast<std::uint16_t>(it->second));
    } else {
      WriteUInt16(kBigObjectTag);
      WriteUInt32(it->second);
    }
    return;
  }
  WriteClassTag(object->GetRuntimeClass());
  m_storedObjects.emplace(object, TakeIndex());
  // The archive only reads through const pointers when storing; Serialize
  // is one operation for both directions, so it takes a mutable record.
  const_cast<CObject*>(object)->Serialize(*this);
}

void CArchive::WriteOwnedObject(const CObject& object) {
  WriteClassTag(object.GetRuntimeClass());
  TakeIndex();
  const_cast<CObject&>(object).Serialize(*this);
}

void CArchive::WriteClassTag(const CRuntimeClass* cls) {
  if (cls != m_pLastClass) {
    const auto it = m_storedClasses.find(cls);
    if (it == m_storedClasses.end()) {
      // The first object of a class carries its description.
      const std::uint32_t index = TakeIndex();
      m_storedClasses.emplace(cls, index);
      m_pLastClass = cls;
      m_lastClassIndex = index;
      const std::size_t nameLen = std::strlen(cls->m_lpszClassName);
      WriteUInt16(kNewClassTag);
      WriteUInt16(cls->m_wSchema);
      WriteUInt16(static_cast<std::uint16_t>(nameLen));
      m_out.append(cls->m_lpszClassName, nameLen);
      return;
    }
    m_pLastClass = cls;
    m_lastClassIndex = it->second;
  }
  if (m_lastClassIndex < kBigObjectTag) {
    WriteUInt16(static_cast<std::uint16_t>(kClassTag | m_lastClassIndex));
  } else {
    WriteUInt16(kBigObjectTag);
    WriteUInt32(kBigClassTag | m_lastClassIndex);
  }
}

std::unique_ptr<CObject> CArchive::ReadObject(const CRuntimeClass* expected) {
  std::uint16_t tag = ReadUInt16();
  if (tag == kNullTag) return nullptr;

  const CRuntimeClass* cls = nullptr;
  if (tag == kNewClassTag) {
    const std::uint16_t schema = ReadUInt16();
    const std::uint16_t nameLen = ReadUInt16();
    if (nameLen >= kMaxClassName) throw CArchiveException(CArchiveException::badClass, "class name too long");
    Need(nameLen);
    const std::string_view name = m_in.substr(m_pos, nameLen);
    m_pos += nameLen;
    cls = FindRuntimeClass(name);
    if (cls == nullptr) throw CArchiveException(CArchiveException::badClass, "unknown class");
    if (cls->m_wSchema != schema) throw CArchiveException(CArchiveException::badSchema, "bad schema");
    TakeIndex();
    m_loaded.push_back(reinterpret_cast<std::uintptr_t>(cls) | kClassBit);
  } else {
    std::uint32_t index = 0;
    bool classRef = false;
    if (tag == kBigObjectTag) {
      const std::uint32_t wide = ReadUInt32();
      classRef = (wide & kBigClassTag) != 0;
      index = wide & ~kBigClassTag;
    } else if (tag & kClassTag) {
      classRef = true;
      index = tag & ~kClassTag;
    } else {
      index = tag;
    }
    if (index == 0 || index >= m_loaded.size()) {
      throw CArchiveException(CArchiveException::badIndex, "index not handed out");
    }
    const std::uintptr_t slot = m_loaded[index];
    if (classRef) {
      if ((slot & kClassBit) == 0) throw CArchiveException(CArchiveException::badIndex, "index is not a class");
      cls = reinterpret_cast<const CRuntimeClass*>(slot & ~kClassBit);
    } else {
      if ((slot & kClassBit) != 0) throw CArchiveException(CArchiveException::badIndex, "index is not an object");
      const CObject* object = reinterpret_cast<const CObject*>(slot);
      if (expected != nullptr && object->GetRuntimeClass() != expected) {
        throw CArchiveException(CArchiveException::wrongClass, "record of another class");
      }
      const auto large = m_largeObjectBytes.find(index);
      m_nCopiedBytes += large != m_largeObjectBytes.end() ? large->second : kMinCopyBytes;
      if (m_nCopiedBytes > kCopyBudgetFactor * m_total) {
        throw CArchiveException(CArchiveException::tooManyCopies, "references copy more than the file holds");
      }
      return object->Clone();
    }
  }

  if (expected != nullptr && cls != expected) {
    throw CArchiveException(CArchiveException::wrongClass, "record of another class");
  }
  std::unique_ptr<CObject> object = cls->m_pfnCreateObject();
  const std::uint32_t index = TakeIndex();
  m_loaded.push_back(reinterpret_cast<std::uintptr_t>(object.get()));
  const std::uint64_t begin = Position();
  object->Serialize(*this);
  const auto size = static_cast<std::size_t>(Position() - begin);
  if (size > kMinCopyBytes) m_largeObjectBytes.emplace(index, size);
  return object;
}

}  // namespace nimbulon
