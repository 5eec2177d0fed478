// CObject, runtime class records and the process-wide class registry.
#include "mfc/CObject.h"

#include "core/StringConv.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Every loaded library's class records, in registration order. The registry is created on
// first use, so a library whose static registrations run before ours still finds it.
struct ClassRegistry {
    // Guards classes; libraries can load and unload on one thread while another looks up a name.
    std::mutex lock;
    // The records are not owned here. Each belongs to its class and is entered and taken out by an
    // AFX_CLASSINIT object.
    std::vector<CRuntimeClass*> classes;
};

ClassRegistry& Registry()
{
    static ClassRegistry* registry = new ClassRegistry; // outlives every library's statics
    return *registry;
}

} // namespace

// The two null pointers mean no factory and no base class: CreateObject returns null for CObject,
// and the walk in IsDerivedFrom ends at this record.
CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), AFX_NO_SCHEMA, nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass)
{
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.classes.push_back(pNewClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT()
{
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Taking the record out as the registering object goes keeps FromName from reading a record in
    // an unloaded library. A record that is not found is ignored.
    auto it = std::find(registry.classes.begin(), registry.classes.end(), m_pClass);
    if (it != registry.classes.end())
        registry.classes.erase(it);
}

CObject* CRuntimeClass::CreateObject()
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // The walk starts at the class itself, so a class counts as derived from itself. A null
    // pBaseClass gives FALSE, since the loop ends before comparing null.
    for (const CRuntimeClass* pClass = this; pClass != nullptr; pClass = pClass->m_pBaseClass) {
        if (pClass == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (CRuntimeClass* pClass : registry.classes) {
        // The comparison is case-sensitive, and if two records share a name the one registered
        // first is returned.
        if (std::strcmp(pClass->m_lpszClassName, lpszClassName) == 0)
            return pClass;
    }
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    // Class names are stored as narrow strings, so the name is converted and the narrow overload
    // does the search and the locking.
    return FromName(platform::core::WideToUtf8(lpszClassName).c_str());
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    // FromName has released the registry lock by now, so a constructor run by the factory may
    // itself use the registry. An unknown name and a class without a factory both give null.
    return pClass != nullptr ? pClass->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass != nullptr ? pClass->CreateObject() : nullptr;
}

CObject::~CObject() = default;

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    // GetRuntimeClass is virtual, so the test uses the object's actual class and not the type of
    // the pointer.
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != AFX_NO_SCHEMA;
}

void CObject::Serialize(CArchive& /*ar*/) {}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    // The null test comes first because IsKindOf needs an object; a null input just gives null
    // back.
    if (pObject != nullptr && pObject->IsKindOf(pClass))
        return pObject;
    return nullptr;
}

CObject* AfxStaticDownCastCheck(CRuntimeClass* pClass, CObject* pObject)
{
    // The check exists only where assert is active. With NDEBUG the pointer comes back untested,
    // and the cast below keeps pClass from being reported as unused.
    assert(pObject == nullptr || pObject->IsKindOf(pClass));
    (void)pClass;
    return pObject;
}
