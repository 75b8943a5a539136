// CObject, the root of the framework's classes that the document template
// creates by run-time class (documents, frames, views), and CRuntimeClass, the
// factory that creates them.
#pragma once

#include <cstdint>

using LPARAM = std::intptr_t;

class CObject {
 public:
  virtual ~CObject() = default;
};

struct CRuntimeClass {
  CObject* (*m_pfnCreateObject)();

  // A new default-constructed object of the class, owned by the caller.
  CObject* CreateObject() const { return m_pfnCreateObject(); }
};

// The run-time class of T, which must be default-constructible and derive from
// CObject: RuntimeClassOf<CZELTRANDoc>().
template <class T>
const CRuntimeClass* RuntimeClassOf() {
  static const CRuntimeClass runtimeClass{[]() -> CObject* { return new T(); }};
  return &runtimeClass;
}
