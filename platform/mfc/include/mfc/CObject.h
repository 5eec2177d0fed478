// CObject, the root of the class library's object tree, and its runtime class records: class
// name, size, schema and creation function, found by name through one process-wide registry.
#pragma once

#include "win32/types.h"

class CObject;
class CArchive;

// The schema of a class that is not serialisable.
#define AFX_NO_SCHEMA 0xFFFF

// One record per class that declares itself dynamic. Records are static data of the class's
// library; the IMPLEMENT_ macros enter them in the registry while the library is loaded.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    // A new object of this class, or NULL when the class cannot be created dynamically.
    CObject* CreateObject();
    // TRUE when this class is pBaseClass or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of that name (exact, case-sensitive), or NULL. Thread-safe.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CRuntimeClass* FromName(LPCWSTR lpszClassName);
    // A new object of the named class, or NULL when the name is unknown or the class cannot be
    // created dynamically.
    static CObject* CreateObject(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCWSTR lpszClassName);
};

// Enters a class record in the process-wide registry for the lifetime of this object, so a
// library that is unloaded takes its classes with it.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
    ~AFX_CLASSINIT();
    AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
    AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;

private:
    CRuntimeClass* m_pClass;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

class CObject {
public:
    virtual ~CObject();

    virtual CRuntimeClass* GetRuntimeClass() const;
    // TRUE when this object's class is pClass or derives from it.
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    // TRUE when the object's class was declared with a schema (DECLARE_SERIAL).
    BOOL IsSerializable() const;
    // Writes or reads the object's own fields; the base has none.
    virtual void Serialize(CArchive& ar);

    static CRuntimeClass classCObject;

protected:
    CObject() = default;

private:
    // Objects are not copied through the base; a class that wants copies defines its own.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// The object as a pointer to the class, or NULL when it is NULL or of another class.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

#define DYNAMIC_DOWNCAST(class_name, object)                                                       \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
// A cast the caller knows to be right; a wrong one is a programmer error caught by the assert.
#define STATIC_DOWNCAST(class_name, object)                                                        \
    (static_cast<class_name*>(AfxStaticDownCastCheck(RUNTIME_CLASS(class_name), (object))))
CObject* AfxStaticDownCastCheck(CRuntimeClass* pClass, CObject* pObject);

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static CRuntimeClass class##class_name;                                                        \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                    \
    CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), schema,        \
                                                   create, RUNTIME_CLASS(base_class_name)};        \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                      \
    CRuntimeClass* class_name::GetRuntimeClass() const                                             \
    {                                                                                              \
        return RUNTIME_CLASS(class_name);                                                          \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, AFX_NO_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, AFX_NO_SCHEMA, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                     \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)
