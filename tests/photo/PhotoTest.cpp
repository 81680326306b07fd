/*
 * Checks the photo mode from the file name and the share text to the whole course of taking,
 * showing, sharing and closing a picture. The two text tests call static functions of PhotoCamera
 * with fixed input. The others use PhotoWorld, which adds a camera, a hidden photo panel and
 * recording services to a paused-game world. TakeAPic is followed by stepping until the panel
 * shows, and only then are the file, the picture and the frozen time looked at. Closing the panel
 * removes the file and gives the game back, so the file name is copied first.
 */
#include <gtest/gtest.h>

#include <regex>

#include "kit/CaptureAnalytics.h"
#include "cameras/CameraFly.h"
#include "core/Constants.h"
#include "photo/PhotoCamera.h"
#include "platform/render/Image.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/services/Analytics.h"
#include "platform/services/Files.h"
#include "platform/services/Share.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "screens/PauseWorld.h"

namespace mt::test {
namespace {

// Keeps a copy of each request and reports success, so a test can look at what would have been
// shared without opening a chooser.
class RecordingShare : public IShare {
public:
    std::vector<ShareRequest> requests;
    bool Share(const ShareRequest& r) override {
        requests.push_back(r);
        return true;
    }
};

TEST(PhotoName, ScreenSizeAndLocalTimeInTheDataDirectory) {
    kit::HeadlessWorld world;
    // Every field in its place, padded: a second or a screen apart, two photos never share a name.
    struct Case {
        // The cases change one thing at a time, such as the second or the swapped screen sides,
        // and the last two cross midnight into a new year, where single digits need their leading
        // zeros.
        int width, height;
        int year, month, day, hour, minute, second;
        const char* name;
    } cases[] = {
        {1080, 1920, 2021, 3, 3, 14, 5, 9, "screen_1080x1920_2021-03-03_14-05-09.jpg"},
        {1080, 1920, 2021, 3, 3, 14, 5, 10, "screen_1080x1920_2021-03-03_14-05-10.jpg"},
        {1920, 1080, 2021, 3, 3, 14, 5, 9, "screen_1920x1080_2021-03-03_14-05-09.jpg"},
        {800, 480, 2021, 12, 31, 23, 59, 59, "screen_800x480_2021-12-31_23-59-59.jpg"},
        {800, 480, 2022, 1, 1, 0, 0, 0, "screen_800x480_2022-01-01_00-00-00.jpg"},
    };
    for (const Case& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so March 2021 becomes 121 and 2.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(PhotoCamera::ScreenShotName(c.width, c.height, t), Files::PersistentDataPath() + "/" + c.name);
    }
}

TEST(PhotoShareText, EveryPlaceholderBecomesTheHashtagThenTheStorePage) {
    struct Case {
        const char* message;
        const char* expected;
    };
    // The store address is joined on without a space, so the message has to end with one itself;
    // the first case does, and the other two show the result without it. Two placeholders in a row
    // are both replaced.
    const Case cases[] = {
        {"Look where I am! [HASHTAG] ", "Look where I am! #mossytrail https://store/x"},
        {"[HASHTAG][HASHTAG] twice", "#mossytrail#mossytrail twicehttps://store/x"},
        {"no tag", "no taghttps://store/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(PhotoCamera::ShareText(c.message, "https://store/x"), c.expected) << c.message;
}

// Sets the size as a side effect of being constructed, so that it can be used as a member and take
// effect before the constructor body of its owner.
struct ScreenSize {
    ScreenSize(int w, int h) { Screen::SetSize(w, h); }
};

// Tests of one program may run at once and share its data directory: each takes its photos at
// its own screen size, so their file names never meet.
struct PhotoWorld : PauseWorld {
    // Members are initialised after the PauseWorld base and before the body, so the size is in
    // force when the canvas and the photo camera are created.
    ScreenSize screen;
    PhotoCamera* photo = nullptr;
    GameObject* photoPanel = nullptr;
    ui::RawImage* image = nullptr;
    // Shared with the engine, which uses them as services, while the test reads what they
    // recorded.
    std::shared_ptr<CaptureAnalytics> analytics = std::make_shared<CaptureAnalytics>();
    std::shared_ptr<RecordingShare> share = std::make_shared<RecordingShare>();

    PhotoWorld(int width, int height) : screen(width, height) {
        engine().SetService<IAnalytics>(analytics);
        engine().SetService<IShare>(share);
        GM->currLevel = 7;
        // A plain colour whose channels differ, so that the saved pixels can be checked and
        // swapped channels would be noticed.
        pm->mainCamera->backgroundColor = glm::vec4(0.2f, 0.6f, 0.4f, 1.0f);
        pm->mainCamera->gameObject().AddComponent<CameraFly>();
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<ui::Canvas>();
        photoPanel = &GameObject::Create("PhotoPanel", &canvas.transform());
        // Hidden at first, because the tests take the panel's appearance as the sign that the
        // photo is ready.
        photoPanel->SetActive(false);
        GameObject& picture = GameObject::Create("Photo", &photoPanel->transform());
        // The half pixel is there to be dropped: the log is expected to give the width as 400.
        picture.AddComponent<ui::RectTransform>().sizeDelta = glm::vec2(400.5f, 300.0f);
        image = &picture.AddComponent<ui::RawImage>();
        GameObject& holder = GameObject::Create("PhotoCamera");
        // Inactive until the panel, the image and the pause manager are assigned, so the component
        // does not become active without them.
        holder.SetActive(false);
        photo = &holder.AddComponent<PhotoCamera>();
        photo->photoPanel = photoPanel;
        photo->photoImage = image;
        photo->pauseManager = pm;
        holder.SetActive(true);
        Step();
        pc->paused = false;   // the camera flight has handed over to play
        cameraButton->SetActive(true);
    }
};

TEST(PhotoMode, SavesAReadableJpegShowsItSharesItAndDeletesItOnClose) {
    PhotoWorld w(160, 90);
    w.photo->TakeAPic();
    EXPECT_TRUE(HasLineStarting(w.log(), LogLevel::Info, "SMILE!!! "));
    ASSERT_EQ(w.analytics->Count("photo"), 1);
    EXPECT_EQ(std::get<int>(w.analytics->Last("photo")->fields.at("levelNum")), 7);
    EXPECT_TRUE(w.pc->photo);
    // The photo takes a number of frames, so the test steps until the panel is up, with a limit
    // that turns a hang into a failure.
    ASSERT_TRUE(w.StepUntil([&] { return w.photoPanel->activeSelf(); }, 400));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(w.cameraButton->activeSelf());
    EXPECT_TRUE(w.blur->enabled());

    const std::string file = w.photo->filename;
    // The data directory may contain characters with a meaning in a regular expression, so each
    // gets a backslash and a dot matches only a dot. The time is that of the real clock, so only
    // the shape of its digits is checked.
    EXPECT_TRUE(std::regex_match(file, std::regex(std::regex_replace(Files::PersistentDataPath(),
                                                                     std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                                                  R"(/screen_160x90_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.jpg)")))
        << file;
    EXPECT_TRUE(w.log().Contains(LogLevel::Info, "Took screenshot to: " + file));
    EXPECT_TRUE(w.log().Contains(LogLevel::Info, "Texture width = 400 - height = 300"));
    auto bytes = Files::ReadBytes(file);
    ASSERT_TRUE(bytes);
    auto picture = Jpeg::Decode(*bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 160);
    EXPECT_EQ(picture->height, 90);
    const std::uint8_t* px = picture->at(80, 45);
    // The background of 0.2, 0.6 and 0.4 times 255 gives 51, 153 and 102. JPEG is lossy, hence the
    // tolerance of 4.
    EXPECT_NEAR(px[0], 51, 4);
    EXPECT_NEAR(px[1], 153, 4);
    EXPECT_NEAR(px[2], 102, 4);
    ASSERT_TRUE(w.image->texture);
    // The texture keeps the photo's own width of 160, although the image on the panel is 400 wide.
    EXPECT_EQ(w.image->texture->width(), 160);

    w.photo->SharePhoto();
    ASSERT_EQ(w.analytics->Count("shared"), 1);
    EXPECT_EQ(std::get<int>(w.analytics->Last("shared")->fields.at("levelNum")), 7);
    ASSERT_EQ(w.share->requests.size(), 1u);
    const ShareRequest& r = w.share->requests[0];
    EXPECT_EQ(r.filePath, file);
    EXPECT_EQ(r.mimeType, "image/jpeg");
    EXPECT_EQ(r.chooserTitle, "Share Via");
    EXPECT_EQ(r.subject, GameManager::Text(1));
    EXPECT_EQ(r.text, PhotoCamera::ShareText(GameManager::Text(47), Constants::APP_GOOGLE_PLAY_URL()));
    EXPECT_EQ(r.text.find("[HASHTAG]"), std::string::npos);
    EXPECT_TRUE(Files::Exists(file)) << "sharing leaves the file";

    w.photo->ClosePhotoPanel();
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_FALSE(w.photoPanel->activeSelf());
    EXPECT_FALSE(w.blur->enabled());
    EXPECT_FALSE(w.pc->photo);
    // The time scale and the camera button are checked only after two more frames, unlike the
    // file, the panel and the blur, which are checked straight after closing.
    w.Step(2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(w.cameraButton->activeSelf());
}

TEST(PhotoMode, ClosingWithoutSharingAlsoDeletesThePhoto) {
    // A size of its own keeps this photo's file name apart from the 160 by 90 one of the test
    // above, even when both are taken in the same second.
    PhotoWorld w(128, 72);
    w.photo->TakeAPic();
    ASSERT_TRUE(w.StepUntil([&] { return w.photoPanel->activeSelf(); }, 400));
    const std::string file = w.photo->filename;
    // Without this check the test could pass with a photo that was never written.
    ASSERT_TRUE(Files::Exists(file));
    w.photo->ClosePhotoPanel();
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_TRUE(w.share->requests.empty());
}

}  // namespace
}  // namespace mt::test
