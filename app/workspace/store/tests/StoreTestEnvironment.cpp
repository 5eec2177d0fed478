// Test environment: the offscreen Qt application that fonts need, and the Chinese language
// library as the resource module, from which the history names its steps.
#include "win32/module.h"
#include "win32/resource.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class StoreEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "lumivue_workspace_store_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
        m_module = LoadLibraryW(L"Lan_1.dll");
        ASSERT_NE(m_module, nullptr) << "the language library is built beside the tests";
        m_old = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
    }
    void TearDown() override
    {
        if (m_module != nullptr) {
            AfxSetResourceHandle(m_old);
            FreeLibrary(m_module);
        }
        m_app.reset();
    }

private:
    std::unique_ptr<QGuiApplication> m_app;
    HMODULE m_module = nullptr;
    HINSTANCE m_old = nullptr;
};

const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new StoreEnvironment);

} // namespace
