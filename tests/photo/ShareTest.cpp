/*
 * Runs desktop sharing against real files in the persistent data directory. A request goes through
 * ShareService, which leaves copies in the share folder and asks the IDevice service to open that
 * folder. A recording device takes the place of the real one, so the tests can read back the
 * requested URI. DesktopUrlFor decides which URIs may open: the recorder answers by it, and the
 * last test probes it directly.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/HeadlessWorld.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Share.h"

namespace mt {
namespace {

// Stores the URI before judging it, so even a refused request shows up in opened.
class OpenRecorder : public IDevice {
public:
    std::vector<std::string> opened;
    SystemLanguage systemLanguage() const override { return SystemLanguage::English; }
    bool OpenURI(const std::string& uri) override {
        opened.push_back(uri);
        return DesktopUrlFor(uri).has_value();
    }
    void Quit() override {}
};

TEST(DesktopShare, CopiesThePhotoAndMessageIntoTheShareFolderAndOpensIt) {
    kit::HeadlessWorld world;
    auto device = std::make_shared<OpenRecorder>();
    world.engine().SetService<IDevice>(device);
    const std::string photo = Files::PersistentDataPath() + "/screen_8x4_2021-03-03_14-05-09.jpg";
    ASSERT_TRUE(Files::WriteBytes(photo, {0xff, 0xd8, 0x01, 0x02, 0xff, 0xd9}));

    ShareRequest request;
    request.filePath = photo;
    request.subject = "Mossy Trail";
    // Tag and link run together here, and the saved .txt must hold them unchanged, after a line
    // with the subject.
    request.text = "Look! #mossytrailhttps://example.com/store";
    ASSERT_TRUE(ShareService().Share(request));

    const std::string folder = DesktopShare::Folder();
    EXPECT_EQ(Files::ReadBytes(folder + "/screen_8x4_2021-03-03_14-05-09.jpg"), Files::ReadBytes(photo));
    EXPECT_EQ(Files::ReadText(folder + "/screen_8x4_2021-03-03_14-05-09.txt"),
              "Mossy Trail\nLook! #mossytrailhttps://example.com/store\n");
    EXPECT_TRUE(Files::Exists(photo)) << "the photo itself stays where it was";
    ASSERT_EQ(device->opened.size(), 1u);
    EXPECT_EQ(device->opened[0], "file://" + folder);
    EXPECT_TRUE(DesktopUrlFor(device->opened[0]).has_value());
}

TEST(DesktopShare, MissingFileIsRefusedWithAWarning) {
    kit::HeadlessWorld world;
    auto device = std::make_shared<OpenRecorder>();
    world.engine().SetService<IDevice>(device);
    // An empty path, a file that does not exist and a path that is a folder: each must give one
    // warning, hence three in all.
    for (const std::string& path : {std::string(""), Files::PersistentDataPath() + "/none.jpg",
                                   Files::PersistentDataPath() + "/.."}) {
        ShareRequest request;
        request.filePath = path;
        EXPECT_FALSE(ShareService().Share(request)) << path;
    }
    EXPECT_TRUE(device->opened.empty());
    EXPECT_EQ(world.log().texts(LogLevel::Warning).size(), 3u);
}

TEST(DesktopShare, OnlyFoldersOfTheGamesOwnDataOpenLocally) {
    kit::HeadlessWorld world;
    const std::string data = Files::PersistentDataPath();
    Files::CreateDirectories(data + "/share");
    std::filesystem::path outside = std::filesystem::temp_directory_path();
    std::error_code ec;
    // The error_code overload does not throw where links cannot be made.
    std::filesystem::create_directory_symlink(outside, data + "/escape", ec);
    EXPECT_TRUE(DesktopUrlFor("file://" + data + "/share").has_value());
    // "/share/../.." starts with the data path but resolves above it, and "/escape" lies inside
    // but leads out through the link, so comparing prefixes alone would accept both.
    for (const std::string& uri : {std::string("file:///etc"), std::string("file:///etc/passwd"), "file://" + data + "/share/../..",
                                  "file://" + data + "/escape", "file://" + data + "/missing",
                                  "file://" + outside.string()})
        EXPECT_EQ(DesktopUrlFor(uri), std::nullopt) << uri;
}

}  // namespace
}  // namespace mt
