#pragma once
// Serializable records. Every record class that travels in an archive
// derives from CObject and describes itself with a CRuntimeClass: its name
// and schema number are what the archive writes, and the factory is how a
// reader creates the record a file names.

#include <cstdint>
#include <memory>
#include <string_view>

namespace nimbulon {

class CArchive;
class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  std::uint16_t m_wSchema;
  std::unique_ptr<CObject> (*m_pfnCreateObject)();
};

class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
  virtual ~CObject() = default;

  virtual const CRuntimeClass* GetRuntimeClass() const = 0;
  virtual void Serialize(CArchive& ar) = 0;
  // A copy of the record; the archive uses it when a file stores the same
  // object twice, since every collection owns its records.
  virtual std::unique_ptr<CObject> Clone() const = 0;
};

// The serializable classes of the program, by exact (case-sensitive) name;
// nullptr when no class bears that name.
const CRuntimeClass* FindRuntimeClass(std::string_view name);

}  // namespace nimbulon
