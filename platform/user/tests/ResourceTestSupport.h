// Modules the resource tests read: the two language modules, the sample module compiled for
// the tests, and the probe module whose table a test replaces.
#pragma once

#include "win32/error.h"
#include "win32/module.h"
#include "win32/resource.h"

#include <gtest/gtest.h>

namespace resource_test {

// Loads a module by its Windows name for the test's lifetime.
class LoadedModule {
public:
    explicit LoadedModule(const wchar_t* name) : m_module(LoadLibraryW(name)) {}
    ~LoadedModule()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    HMODULE Get() const { return m_module; }

private:
    HMODULE m_module;
};

class ResourceModulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_english.Get(), nullptr) << "libLan_0.so not in the program folder";
        ASSERT_NE(m_chinese.Get(), nullptr) << "libLan_1.so not in the program folder";
        ASSERT_NE(m_sample.Get(), nullptr) << "libResourceSample.so not in the program folder";
    }

    HMODULE Language(int number) const { return number == 0 ? m_english.Get() : m_chinese.Get(); }

    LoadedModule m_english{L"Lan_0.dll"};
    LoadedModule m_chinese{L"Lan_1.dll"};
    LoadedModule m_sample{L"ResourceSample.dll"};
};

} // namespace resource_test
