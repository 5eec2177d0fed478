// Runtime classes: kind tests through a class tree, creation by name, the registry's lifetime.
#include "mfc/CObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Declares a small tree of shape classes whose macros give them different levels of runtime
// support, then checks kind tests, schema, creation by name and checked casts against it.
// CStarShape sits below CPolyShape, and CLoneShape is CPolyShape's sibling under CShape, so the
// tests have both ancestors and unrelated classes to compare. The last test instead registers a
// hand-built class record for the length of a block.
class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};

class CPolyShape : public CShape {
    DECLARE_DYNCREATE(CPolyShape)
public:
    int m_nCorners = 3;
};

class CStarShape : public CPolyShape {
    DECLARE_SERIAL(CStarShape)
public:
    // 10 differs from the inherited default of 3, so reading it back shows that this constructor
    // ran and not just the base's.
    CStarShape() { m_nCorners = 10; }
};

class CLoneShape : public CShape {
    DECLARE_DYNCREATE(CLoneShape)
};

} // namespace

// The base named here ends up in m_pBaseClass, the chain that kind tests climb, so it must match
// the C++ base. The third argument of IMPLEMENT_SERIAL is the schema number read back below.
IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CPolyShape, CShape)
IMPLEMENT_SERIAL(CStarShape, CPolyShape, 1)
IMPLEMENT_DYNCREATE(CLoneShape, CShape)

namespace {

TEST(ObjectRuntime, IsKindOfFollowsTheClassTree)
{
    CStarShape star;
    CPolyShape poly;
    struct Case {
        const CObject* object;
        CRuntimeClass* pClass;
        bool kind;
    };
    const Case cases[] = {
        {&star, RUNTIME_CLASS(CStarShape), true},  {&star, RUNTIME_CLASS(CPolyShape), true},
        {&star, RUNTIME_CLASS(CShape), true},      {&star, RUNTIME_CLASS(CObject), true},
        {&star, RUNTIME_CLASS(CLoneShape), false}, {&poly, RUNTIME_CLASS(CStarShape), false},
        {&poly, RUNTIME_CLASS(CShape), true},      {&poly, RUNTIME_CLASS(CLoneShape), false},
    };
    for (const Case& c : cases) {
        // IsKindOf returns a BOOL; comparing it with FALSE gives a real bool to match the table.
        EXPECT_EQ(c.object->IsKindOf(c.pClass) != FALSE, c.kind)
            << c.object->GetRuntimeClass()->m_lpszClassName << " / " << c.pClass->m_lpszClassName;
    }
    EXPECT_EQ(star.GetRuntimeClass(), RUNTIME_CLASS(CStarShape));
    EXPECT_STREQ(RUNTIME_CLASS(CStarShape)->m_lpszClassName, "CStarShape");
    EXPECT_EQ(RUNTIME_CLASS(CStarShape)->m_nObjectSize, static_cast<int>(sizeof(CStarShape)));
    EXPECT_EQ(RUNTIME_CLASS(CStarShape)->m_pBaseClass, RUNTIME_CLASS(CPolyShape));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
}

TEST(ObjectRuntime, SchemaMarksSerialisableClasses)
{
    CStarShape star;
    CPolyShape poly;
    EXPECT_TRUE(star.IsSerializable());
    EXPECT_EQ(RUNTIME_CLASS(CStarShape)->m_wSchema, 1u);
    // Being creatable by name is not enough: a DYNCREATE class carries no schema, even when a
    // class derived from it does.
    EXPECT_FALSE(poly.IsSerializable());
}

TEST(ObjectRuntime, CreatesObjectsByNarrowAndWideName)
{
    std::unique_ptr<CObject> star(CRuntimeClass::CreateObject("CStarShape"));
    ASSERT_NE(star, nullptr);
    // Fatal on failure, because the static_cast below is valid only for a real CStarShape.
    ASSERT_TRUE(star->IsKindOf(RUNTIME_CLASS(CStarShape)));
    EXPECT_EQ(static_cast<CStarShape*>(star.get())->m_nCorners, 10);

    std::unique_ptr<CObject> poly(CRuntimeClass::CreateObject(L"CPolyShape"));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->GetRuntimeClass(), RUNTIME_CLASS(CPolyShape));
    EXPECT_EQ(CRuntimeClass::FromName(L"CStarShape"), RUNTIME_CLASS(CStarShape));

    // Known but not creatable, unknown, differently cased, and no name at all.
    EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchShape"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("cstarshape"), nullptr);
    // The cast picks the narrow overload; a bare nullptr would fit the wide one as well.
    EXPECT_EQ(CRuntimeClass::FromName(static_cast<LPCSTR>(nullptr)), nullptr);
}

TEST(ObjectRuntime, DynamicDowncastChecksTheClass)
{
    CStarShape star;
    CObject* object = &star;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CPolyShape, object), &star);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CLoneShape, object), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, static_cast<CObject*>(nullptr)), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CShape, object), &star);
}

TEST(ObjectRuntime, RegistrationEndsWithItsOwner)
{
    // What an unloaded library's registrations do: the class is no longer found.
    static CRuntimeClass transientClass = {"CTransientShape", 1, AFX_NO_SCHEMA, nullptr,
                                           RUNTIME_CLASS(CObject)};
    {
        AFX_CLASSINIT registration(&transientClass);
        EXPECT_EQ(CRuntimeClass::FromName("CTransientShape"), &transientClass);
    }
    EXPECT_EQ(CRuntimeClass::FromName("CTransientShape"), nullptr);
    // Ending one registration must leave the others in place.
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
}

} // namespace
