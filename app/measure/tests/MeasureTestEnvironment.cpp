// Test environment: the QGuiApplication that fonts need, on the offscreen platform, and the
// Chinese string table as the labels' string source.
#include "MeasureStrings.h"
#include "MeasureTestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MeasureEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "lumivue_measure_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
        measure::SetMeasureStringSourceForTesting(measuretest::ChineseString);
    }
    void TearDown() override
    {
        measure::SetMeasureStringSourceForTesting(nullptr);
        m_app.reset();
    }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new MeasureEnvironment);

} // namespace
