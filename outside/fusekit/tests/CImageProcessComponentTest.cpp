// The fusion component on pictures written here: a textured scene blurred in a different region
// in each source, identical sources, refused starts and a run that the destructor ends.
#include "fusekit/CImageProcessComponent.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A scene with detail everywhere: fine noise over a few strong shapes.
cv::Mat TexturedScene(int width, int height)
{
    cv::Mat scene(height, width, CV_8UC3);
    cv::RNG rng(47);
    rng.fill(scene, cv::RNG::UNIFORM, cv::Scalar::all(40), cv::Scalar::all(215));
    for (int i = 0; i < 12; ++i) {
        const cv::Point centre(rng.uniform(0, width), rng.uniform(0, height));
        cv::circle(scene, centre, rng.uniform(5, 30),
                   cv::Scalar(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255)), 2);
    }
    return scene;
}

// The scene with the band [left, right) of columns out of focus.
cv::Mat BlurredBand(const cv::Mat& scene, int left, int right)
{
    cv::Mat blurred;
    cv::GaussianBlur(scene, blurred, cv::Size(), 4.0);
    cv::Mat picture = scene.clone();
    const cv::Rect band(left, 0, right - left, scene.rows);
    blurred(band).copyTo(picture(band));
    return picture;
}

// Waits until the run ends; false when it is still going after the deadline.
bool WaitForEnd(const CImageProcessComponent& component)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (component.IsProgressing() != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The fused picture as a BGR matrix (a copy), empty when there is none.
cv::Mat Result(CImageProcessComponent& component)
{
    SIZE size{};
    uint8_t* bits = component.getDstImage(size);
    if (bits == nullptr)
        return {};
    return cv::Mat(size.cy, size.cx, CV_8UC3, bits).clone();
}

class FusionTest : public ::testing::Test {
protected:
    std::wstring Write(const std::string& name, const cv::Mat& picture)
    {
        const std::string path = (m_dir.Path() / name).string();
        EXPECT_TRUE(cv::imwrite(path, picture)) << path;
        return m_dir.WidePath(name);
    }

    // Adds the paths, starts and waits; the fused picture, or empty.
    cv::Mat Fuse(const std::vector<std::wstring>& paths)
    {
        for (const std::wstring& path : paths)
            m_component.addFilePath(path.c_str());
        if (m_component.startProgressing() == 0)
            return {};
        EXPECT_TRUE(WaitForEnd(m_component));
        EXPECT_EQ(m_component.getProgressStep(), CImageProcessComponent::kLastStep);
        return Result(m_component);
    }

    testsupport::TempDir m_dir;
    CImageProcessComponent m_component;
};

// Three sources, each out of focus in another band (overlapping, so that some columns are sharp
// in one source only), fuse into a picture far nearer the sharp scene than any source, packed
// (201 columns: rows of 603 bytes) and top row first.
TEST_F(FusionTest, SourcesBlurredInDifferentRegionsFuseNearerTheSharpScene)
{
    const cv::Mat scene = TexturedScene(201, 150);
    const std::vector<cv::Mat> sources = {BlurredBand(scene, 0, 100), BlurredBand(scene, 100, 160),
                                          BlurredBand(scene, 60, 201)};
    std::vector<std::wstring> paths;
    double bestSource = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        paths.push_back(Write("source" + std::to_string(i) + ".bmp", sources[i]));
        bestSource = std::max(bestSource, cv::PSNR(sources[i], scene));
    }
    const cv::Mat fused = Fuse(paths);
    ASSERT_FALSE(fused.empty());
    ASSERT_EQ(fused.size(), scene.size());
    const double fusedPsnr = cv::PSNR(fused, scene);
    EXPECT_GT(fusedPsnr, bestSource + 10.0)
        << "fused " << fusedPsnr << " dB, best source " << bestSource << " dB";
    // The top rows stay on top: the first row matches the scene's first row, not its last.
    EXPECT_LT(cv::norm(fused.row(0), scene.row(0), cv::NORM_L1),
              cv::norm(fused.row(0), scene.row(scene.rows - 1), cv::NORM_L1));
}

// Identical sources, in BMP and TIFF, give the picture back unchanged; after clearing the list
// a second run over new paths does the same.
TEST_F(FusionTest, IdenticalSourcesGiveThePictureBack)
{
    const cv::Mat scene = TexturedScene(64, 48);
    const cv::Mat fused = Fuse({Write("a.bmp", scene), Write("b.tiff", scene)});
    ASSERT_FALSE(fused.empty());
    EXPECT_EQ(cv::norm(fused, scene, cv::NORM_INF), 0.0);

    m_component.clearFilePaths();
    EXPECT_EQ(m_component.startProgressing(), 0) << "the cleared list holds no path";
    const cv::Mat again = Fuse({Write("c.bmp", scene), Write("d.bmp", scene)});
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(cv::norm(again, scene, cv::NORM_INF), 0.0);
}

// A start is refused, nothing runs and no result is offered, for each bad list.
TEST_F(FusionTest, BadListsAreRefused)
{
    const cv::Mat scene = TexturedScene(40, 30);
    const std::wstring good = Write("good.bmp", scene);
    const std::wstring other = Write("other.bmp", TexturedScene(41, 30));
    const std::wstring text = m_dir.WriteFile("text.bmp", "not a picture at all");
    const struct {
        const char* name;
        std::vector<std::wstring> paths;
    } cases[] = {
        {"one picture", {good}},
        {"different sizes", {good, other}},
        {"missing file", {good, m_dir.WidePath("missing.bmp")}},
        {"not a picture", {good, text}},
    };
    for (const auto& c : cases) {
        CImageProcessComponent component;
        for (const std::wstring& path : c.paths)
            component.addFilePath(path.c_str());
        EXPECT_EQ(component.startProgressing(), 0) << c.name;
        EXPECT_EQ(component.IsProgressing(), 0) << c.name;
        SIZE size{1, 1};
        EXPECT_EQ(component.getDstImage(size), nullptr) << c.name;
        EXPECT_EQ(size.cx, 0) << c.name;
    }
    EXPECT_EQ(m_component.addFilePath(nullptr), 0);
    EXPECT_EQ(m_component.addFilePath(L""), 0);
}

// While the worker runs no result is offered and a second start is refused; destroying the
// component in the middle of a run stops and joins its worker.
TEST_F(FusionTest, DestructorEndsARunningWorker)
{
    const cv::Mat scene = TexturedScene(320, 240);
    const std::wstring a = Write("a.bmp", BlurredBand(scene, 0, 160));
    const std::wstring b = Write("b.bmp", BlurredBand(scene, 160, 320));
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    {
        CImageProcessComponent component;
        component.SetStepObserver([&](int) {
            std::unique_lock<std::mutex> lock(mutex);
            if (released)
                return;
            entered = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        });
        component.addFilePath(a.c_str());
        component.addFilePath(b.c_str());
        ASSERT_EQ(component.startProgressing(), 1);
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return entered; }));
        }
        EXPECT_EQ(component.IsProgressing(), 1);
        SIZE size{};
        EXPECT_EQ(component.getDstImage(size), nullptr);
        EXPECT_EQ(component.startProgressing(), 0) << "a run goes";
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
}

} // namespace
