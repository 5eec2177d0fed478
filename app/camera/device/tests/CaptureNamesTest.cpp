// Snapshot and movie names: the time stamp, the user's name used once, and names that collide
// with existing files taking a number instead of overwriting them.
#include "TestCameraDevice.h"
#include "device/CaptureFileNames.h"

#include "core/Clock.h"
#include "core/StringConv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace cameratest {
namespace {

using namespace std::chrono;

// Checks the paths that a camera builds for snapshots and movies against a fixed clock and a fresh
// folder. The fixture sets the zone and clock before it creates the camera, so each expected time
// stamp can be written out in full. Snapshot builds one path and returns its name part, and Touch
// puts earlier files in the way. Since no test writes the built files, collisions with the last
// path given out are covered as well.
std::string Utf8(const CString& text)
{
    return platform::core::WideToUtf8(std::wstring_view(text.GetString(), text.GetLength()));
}

// 2024-03-05 07:08:09.012 UTC, with the process's local time zone set to UTC.
class CaptureNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* pszZone = std::getenv("TZ");
        // Remembers whether the variable existed at all, because TearDown has to remove it again
        // if it did not.
        m_hadZone = pszZone != nullptr;
        if (m_hadZone)
            m_savedZone = pszZone;
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        // The clock moves only through Advance, so two names built without it carry the same time
        // stamp.
        m_clock = std::make_shared<platform::core::ManualClock>(
            nanoseconds{0}, sys_days{year{2024} / 3 / 5} + 7h + 8min + 9s + 12ms);
        platform::core::SetClockSourceForTesting(m_clock);
        m_camera = std::make_unique<TestCameraDevice>();
        m_camera->SetPictureFolder(m_folder.Folder());
        m_camera->SetVideoFolder(m_folder.Folder());
    }
    // The camera goes before the clock is handed back; the zone is restored last, so later tests
    // see the process as it was.
    void TearDown() override
    {
        m_camera.reset();
        platform::core::SetClockSourceForTesting(nullptr);
        if (m_hadZone)
            ::setenv("TZ", m_savedZone.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    // The name part of the last snapshot path, or "" when none was built.
    std::string Snapshot()
    {
        // An empty result stands for a refused path, so the tests can compare it like any other
        // name.
        if (!m_camera->BuildSnapshotPath())
            return "";
        const CString strPath = m_camera->GetLastSnapshotPath();
        EXPECT_EQ(Utf8(strPath.Left(m_folder.Folder().GetLength())), Utf8(m_folder.Folder()));
        return Utf8(strPath.Mid(m_folder.Folder().GetLength()));
    }
    // The fixed content lets a test prove afterwards that the file was not replaced.
    void Touch(const std::string& name) { m_folder.Dir().WriteFile(name, "earlier"); }

    ScopedAppFolder m_folder;
    std::shared_ptr<platform::core::ManualClock> m_clock;
    std::unique_ptr<TestCameraDevice> m_camera;
    bool m_hadZone = false;
    std::string m_savedZone;
};

TEST_F(CaptureNamesTest, TimeStampedNamesCarryTheTypesExtension)
{
    struct Case {
        int nImageType;
        const char* pszName;
    };
    // Types 4 and 0 lie on either side of the valid range and must give no name.
    for (const Case& c :
         {Case{1, "Shot_202403050708090012.bmp"}, Case{2, "Shot_202403050708090012.jpg"},
          Case{3, "Shot_202403050708090012.tiff"}, Case{4, ""}, Case{0, ""}}) {
        m_camera->SetImageType(c.nImageType);
        EXPECT_EQ(Snapshot(), c.pszName) << c.nImageType;
    }
}

TEST_F(CaptureNamesTest, TheUsersNameServesOneSnapshot)
{
    m_camera->SetNameType(1);
    // Name type 1 alone is not enough: with no name set, the time stamp steps in. The ".jpg" shows
    // that a new camera starts with type 2.
    EXPECT_EQ(Snapshot(), "Shot_202403050708090012.jpg") << "no name set: time-stamped";
    m_clock->Advance(1ms);
    m_camera->SetSnapshotFileName(L"ShotPictemp_0");
    EXPECT_EQ(Snapshot(), "ShotPictemp_0.jpg");
    m_clock->Advance(1ms);
    // Two steps of 1 ms since the start turn 0012 into 0014.
    EXPECT_EQ(Snapshot(), "Shot_202403050708090014.jpg") << "the name was used up";

    m_camera->SetSnapshotFileName(L"Named");
    // Type 7 has no extension, so the path is refused although a name is set.
    m_camera->SetImageType(7);
    EXPECT_EQ(Snapshot(), "");
    m_camera->SetImageType(1);
    m_clock->Advance(1ms);
    EXPECT_EQ(Snapshot(), "Shot_202403050708090015.bmp") << "a bad type used the name up too";
}

TEST_F(CaptureNamesTest, ACollidingSnapshotNameNeverOverwritesAnEarlierFile)
{
    Touch("Shot_202403050708090012.jpg");
    Touch("Shot_202403050708090012_1.jpg");
    // The plain name and _1 are on disk, so the first free number is 2.
    EXPECT_EQ(Snapshot(), "Shot_202403050708090012_2.jpg");
    // The same time stamp again (a snapshot whose file is not written yet is not overwritten
    // either).
    EXPECT_EQ(Snapshot(), "Shot_202403050708090012_3.jpg");

    m_camera->SetNameType(1);
    Touch("ShotPictemp_0.jpg");
    m_camera->SetSnapshotFileName(L"ShotPictemp_0");
    // The number also applies to names set by the user, and goes before the extension.
    EXPECT_EQ(Snapshot(), "ShotPictemp_0_1.jpg");
    EXPECT_EQ(m_folder.Dir().ReadFile("ShotPictemp_0.jpg"), "earlier");
}

TEST_F(CaptureNamesTest, MovieNamesHaveNoLeadingZerosAndTakeANumberWhenTaken)
{
    const CString strFirst = m_camera->BuildMoviePath();
    // The digits are 2024, 3, 5, 7, 8 and 9 written one after another.
    EXPECT_EQ(Utf8(strFirst.Mid(m_folder.Folder().GetLength())), "Video_202435789.avi");
    // A second recording within the same second, the first file not flushed yet.
    EXPECT_EQ(Utf8(m_camera->BuildMoviePath().Mid(m_folder.Folder().GetLength())),
              "Video_202435789_1.avi");
    Touch("Video_202435789_2.avi");
    Touch("Video_202435789_3.avi");
    // An empty taken path leaves only the disk to decide, so the files _2 and _3 do not matter to
    // the plain name.
    EXPECT_EQ(Utf8(camera::UnusedPath(m_folder.Folder(), L"Video_202435789.avi", CString())),
              Utf8(m_folder.Folder() + L"Video_202435789.avi"))
        << "the first name is free as long as no file has it";
    Touch("Video_202435789.avi");
    EXPECT_EQ(Utf8(camera::UnusedPath(m_folder.Folder(), L"Video_202435789.avi", CString())),
              Utf8(m_folder.Folder() + L"Video_202435789_1.avi"));
}

TEST_F(CaptureNamesTest, TimedSnapshotsNeedLiveVideo)
{
    // Without live video the call is refused and the flag stays off.
    EXPECT_EQ(m_camera->SetTimedSnapshot(1, 2.5f), 0);
    EXPECT_EQ(m_camera->IsTimedSnapshotOn(), 0);
    // From here the same call succeeds, which shows that the preview state alone made the
    // difference.
    m_camera->previewing = 1;
    EXPECT_EQ(m_camera->SetTimedSnapshot(1, 2.5f), 1);
    EXPECT_EQ(m_camera->IsTimedSnapshotOn(), 1);
    EXPECT_EQ(m_camera->SetTimedSnapshot(0, 0.0f), 1);
    EXPECT_EQ(m_camera->IsTimedSnapshotOn(), 0);
}

} // namespace
} // namespace cameratest
